#include "platform/host_menus.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <string>

// Qt 6.4 for wasm learns the system clipboard's text only from the browser's paste event, which
// Ctrl+V brings; a text box's menu enables Paste only when Qt's own clipboard holds text, so text
// copied in another program leaves it greyed. Where the page may read the clipboard, the menu's
// Paste is enabled whatever Qt holds, and reads the text there (the browser may first ask the
// person to allow it, or show a Paste button of its own) and puts it in place of the selection,
// as Ctrl+V does.

namespace platform {
namespace {

using emscripten::val;

// The text box whose Paste waits for the browser's clipboard.
QPointer<QWidget> &pasteTarget()
{
    static QPointer<QWidget> box;
    return box;
}

bool readOnly(const QWidget *box)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(box))
        return line->isReadOnly();
    if (const auto *text = qobject_cast<const QPlainTextEdit *>(box))
        return text->isReadOnly();
    return true;
}

// The text box a menu is for: a QPlainTextEdit makes its menu a child of its viewport.
QWidget *textBoxOf(QWidget *parent)
{
    if (qobject_cast<QLineEdit *>(parent) || qobject_cast<QPlainTextEdit *>(parent))
        return parent;
    QWidget *outer = parent ? parent->parentWidget() : nullptr;
    return qobject_cast<QPlainTextEdit *>(outer);
}

void pasteText(const std::string &utf8)
{
    QWidget *box = pasteTarget();
    pasteTarget() = nullptr;
    if (!box || readOnly(box) || utf8.empty())
        return;
    const QString text = QString::fromStdString(utf8);
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->insert(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
        plain->insertPlainText(text);
}

// The browser would not give the text (refused, or no text there): what Qt's clipboard holds, as
// before.
void pasteRefused(const val &)
{
    QWidget *box = pasteTarget();
    pasteTarget() = nullptr;
    if (box && !readOnly(box))
        QMetaObject::invokeMethod(box, "paste");
}

void pasteFromBrowser(QWidget *box)
{
    pasteTarget() = box;
    val::global("navigator")["clipboard"]
        .call<val>("readText")
        .call<val>("then", val::module_property("timeBrowserPasteText"),
            val::module_property("timeBrowserPasteRefused"));
}

// The Paste of a text box's standard menu: QLineEdit's by its text, QPlainTextEdit's by its name.
QAction *pasteAction(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")
            || action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste"))
            return action;
    }
    return nullptr;
}

class BrowserPaste final : public QObject
{
    Q_OBJECT
public:
    explicit BrowserPaste(QObject *parent)
        : QObject(parent)
    { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *menu = qobject_cast<QMenu *>(watched);
        QWidget *box = menu ? textBoxOf(menu->parentWidget()) : nullptr;
        if (!box || readOnly(box))
            return false;
        if (QAction *paste = pasteAction(menu)) {
            // Qt's own Paste goes (to the box, or to the QWidgetTextControl of a QPlainTextEdit);
            // the menu's own connections stay.
            QObject::disconnect(paste, &QAction::triggered, box, nullptr);
            for (QObject *child : box->children()) {
                if (child->inherits("QWidgetTextControl"))
                    QObject::disconnect(paste, &QAction::triggered, child, nullptr);
            }
            paste->setEnabled(true);
            QPointer<QWidget> target = box;
            connect(paste, &QAction::triggered, box, [target] {
                if (target)
                    pasteFromBrowser(target);
            });
        }
        return false;
    }
};

} // namespace

void startBrowserPaste()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    const val clipboard = val::global("navigator")["clipboard"];
    if (clipboard.isUndefined() || clipboard["readText"].isUndefined())
        return;
    qApp->installEventFilter(new BrowserPaste(qApp));
}

} // namespace platform

EMSCRIPTEN_BINDINGS(time_menus)
{
    emscripten::function("timeBrowserPasteText", &platform::pasteText);
    emscripten::function("timeBrowserPasteRefused", &platform::pasteRefused);
}

#include "host_menus.moc"
