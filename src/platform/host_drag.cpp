#include "platform/host_drag.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include <private/qwidgettextcontrol_p.h>

namespace platform {
namespace {

// A label or text box keeps its text in a text control, which a label makes only once it has text
// to select: the control is there by the time a press reaches it. A text box's presses come to
// its viewport, the control's sibling.
class TextInPlace final : public QObject
{
    Q_OBJECT

public:
    explicit TextInPlace(QObject *parent)
        : QObject(parent)
    { }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress || !watched->isWidgetType())
            return false;
        for (QObject *owner : { watched, watched->parent() }) {
            if (!owner)
                continue;
            for (auto *control :
                owner->findChildren<QWidgetTextControl *>(Qt::FindDirectChildrenOnly))
                control->setDragEnabled(false);
        }
        return false;
    }
};

} // namespace

void keepTextInPlace()
{
    static TextInPlace *filter = nullptr;
    if (filter)
        return;
    filter = new TextInPlace(qApp);
    qApp->installEventFilter(filter);
}

} // namespace platform

#include "host_drag.moc"
