#include "platform/announce.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

namespace platform {
namespace {

// A child of the label with no size, which draws nothing and takes no input; on the
// accessibility bus it is a notification whose name is the words to speak.
class Announcement : public QWidget
{
    Q_OBJECT
public:
    explicit Announcement(QWidget *label);
    void say(const QString &words);
};

QAccessibleInterface *accessibleAnnouncement(const QString &className, QObject *object)
{
    // Qt asks the factories by each class name of the object's meta-object chain, most derived
    // first; Q_OBJECT gives Announcement a name of its own.
    if (object && object->isWidgetType()
        && className == QLatin1StringView(Announcement::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

Announcement::Announcement(QWidget *label)
    : QWidget(label)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&accessibleAnnouncement);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void Announcement::say(const QString &words)
{
    setAccessibleName(words);
    // Screen readers speak a notification as it becomes showing: the same words again need the
    // notification hidden first.
    hide();
    show();
}

} // namespace

void announce(QLabel *label)
{
    auto *announcement = label->findChild<Announcement *>(QString(), Qt::FindDirectChildrenOnly);
    if (!announcement)
        announcement = new Announcement(label);
    announcement->say(label->text());
}

} // namespace platform

#include "announce.moc"
