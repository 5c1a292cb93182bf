#include "platform/host_accessibility.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QTimer>
#include <QWidget>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <private/qguiapplication_p.h>
#include <string>

// Qt 6.4 for wasm has no bridge to the browser's accessibility tree. This one hands the page a
// description of the active window's controls after every change Qt reports (their roles, names,
// values, states and places), and the words of every announcement; the page's script keeps
// elements for them and sends focus changes and presses back, which reach the controls through
// QAccessibleActionInterface, the route AT-SPI takes on Linux.

namespace platform {
namespace {

using emscripten::val;

val page()
{
    return val::global("timeAccessibility");
}

val utf8(const QString &text)
{
    return val(text.toStdString());
}

// Each showing of a window counts anew: a dialog asked again, even the same object shown again,
// is a new window to a screen reader.
QHash<const QObject *, unsigned> &showings()
{
    static QHash<const QObject *, unsigned> counts;
    return counts;
}

unsigned nextShowing = 0;

// The window a screen reader is in: the open modal dialog, else the active window, else the one
// window on screen (a press through the page can come while no window is active).
QWidget *mirroredWindow()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *shown = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || !window->isWindow() || window->windowType() == Qt::ToolTip)
            continue;
        if (shown)
            return nullptr;
        shown = window;
    }
    return shown;
}

// The controls under iface, in the accessible tree's order. Containers (the dialogs' button
// boxes, say) give their controls; notifications are spoken, not shown.
void addControls(QAccessibleInterface *iface, val &controls)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *child = iface->child(i);
        if (!child || !child->isValid())
            continue;
        const QAccessible::State state = child->state();
        if (state.invisible)
            continue;
        const char *kind = nullptr;
        switch (child->role()) {
        case QAccessible::Button:
            kind = "button";
            break;
        case QAccessible::EditableText:
            kind = state.multiLine ? "textarea" : "input";
            break;
        case QAccessible::StaticText:
            kind = "text";
            break;
        case QAccessible::Notification:
            continue;
        default:
            addControls(child, controls);
            continue;
        }
        val control = val::object();
        control.set("id", QAccessible::uniqueId(child));
        control.set("kind", kind);
        control.set("name", utf8(child->text(QAccessible::Name)));
        control.set("description", utf8(child->text(QAccessible::Description)));
        if (child->role() == QAccessible::EditableText) {
            control.set("value", utf8(child->text(QAccessible::Value)));
            // The selection, or the caret where there is none; offsets in UTF-16 units, as the
            // page's are.
            int start = 0;
            int end = 0;
            int caret = 0;
            if (QAccessibleTextInterface *text = child->textInterface()) {
                caret = text->cursorPosition();
                start = end = caret;
                if (text->selectionCount() > 0)
                    text->selection(0, &start, &end);
            }
            control.set("selectionStart", start);
            control.set("selectionEnd", end);
            control.set("selectionBackward", start != end && caret == start);
        }
        control.set("focused", bool(state.focused));
        control.set("disabled", bool(state.disabled));
        control.set("readOnly", bool(state.readOnly));
        control.set("isDefault", bool(state.defaultButton));
        const QRect place = child->rect();
        control.set("x", place.x());
        control.set("y", place.y());
        control.set("width", place.width());
        control.set("height", place.height());
        controls.call<void>("push", control);
    }
}

void refresh()
{
    QWidget *window = mirroredWindow();
    QAccessibleInterface *top = window ? QAccessible::queryAccessibleInterface(window) : nullptr;
    if (!top || !top->isValid()) {
        page().call<void>("update", val::null());
        return;
    }
    val tree = val::object();
    tree.set("id", QAccessible::uniqueId(top));
    tree.set("key",
        std::to_string(QAccessible::uniqueId(top)) + '.'
            + std::to_string(showings().value(window)));
    tree.set("title", utf8(window->windowTitle()));
    const QAccessible::Role role = top->role();
    tree.set("dialog", role == QAccessible::Dialog || role == QAccessible::AlertMessage);
    tree.set("alert", role == QAccessible::AlertMessage);
    tree.set("modal", window->isModal());
    // The window's element stands where the window does, frame included (a magnifier shows it),
    // its title over the title bar.
    const QRect frame = window->frameGeometry();
    tree.set("x", frame.x());
    tree.set("y", frame.y());
    tree.set("width", frame.width());
    tree.set("height", frame.height());
    tree.set("titleHeight", window->geometry().y() - frame.y());
    QAccessible::Id focus = 0;
    if (QWidget *focused = window->focusWidget()) {
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(focused))
            focus = QAccessible::uniqueId(iface);
    }
    tree.set("focus", focus);
    val controls = val::array();
    addControls(top, controls);
    tree.set("controls", controls);
    page().call<void>("update", tree);
}

// Changes come in bursts (a press changes a label, its name and a notification at once): the
// page is brought up to date once, when the burst is over.
void queueRefresh()
{
    static bool queued = false;
    if (queued)
        return;
    queued = true;
    QTimer::singleShot(0, qApp, [] {
        queued = false;
        refresh();
    });
}

void onAccessibilityUpdate(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::ObjectShow) {
        if (QObject *object = event->object();
            object && object->isWidgetType() && static_cast<QWidget *>(object)->isWindow()) {
            if (!showings().contains(object))
                QObject::connect(
                    object, &QObject::destroyed, qApp, [object] { showings().remove(object); });
            showings().insert(object, ++nextShowing);
        }
        // platform::announce() shows a notification for each result, the same words again too.
        QAccessibleInterface *iface = event->accessibleInterface();
        if (iface && iface->role() == QAccessible::Notification) {
            page().call<void>("announce", utf8(iface->text(QAccessible::Name)));
            return;
        }
    }
    queueRefresh();
}

void doAction(unsigned id, const QString &action)
{
    QAccessibleInterface *iface = QAccessible::accessibleInterface(id);
    QAccessibleActionInterface *actions
        = iface && iface->isValid() ? iface->actionInterface() : nullptr;
    if (actions && actions->actionNames().contains(action))
        actions->doAction(action);
}

// The page calls these from its own event handlers: the action waits for Qt's event loop, as a
// press by the mouse or a key does, so that the program's handlers never run inside the page's.
void doActionLater(unsigned id, const QString &action)
{
    QTimer::singleShot(0, qApp, [id, action] { doAction(id, action); });
}

// now: before a key that the page is about to hand the program, which must reach that control.
// Each focus the page gives supersedes the ones before it: one still waiting for the event loop
// is dropped, or it would take the focus back after the key (a Tab pressed as the focus came).
void focusFromPage(unsigned id, bool now)
{
    static unsigned latest = 0;
    const unsigned request = ++latest;
    if (now) {
        doAction(id, QAccessibleActionInterface::setFocusAction());
        return;
    }
    QTimer::singleShot(0, qApp, [id, request] {
        if (request == latest)
            doAction(id, QAccessibleActionInterface::setFocusAction());
    });
}

void pressFromPage(unsigned id)
{
    doActionLater(id, QAccessibleActionInterface::pressAction());
}

// The browser's Tab brought the page's focus into the program, onto the control's element: the
// control takes the focus as the program's own Tab gives it, so that a text box selects its text
// (QLineEdit does for Tab's reasons alone). It may have had the focus all along, while the page's
// was outside: it gives it up first, which takes the old selection away as Tab does.
void tabInFromPage(unsigned id, bool backwards)
{
    QTimer::singleShot(0, qApp, [id, backwards] {
        QAccessibleInterface *iface = QAccessible::accessibleInterface(id);
        auto *widget
            = iface && iface->isValid() ? qobject_cast<QWidget *>(iface->object()) : nullptr;
        if (!widget || !widget->isVisible() || !widget->isEnabled())
            return;
        // Behind an open dialog the focus goes nowhere, as a press runs nothing.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && widget->window() != modal)
            return;
        if (widget->hasFocus())
            widget->clearFocus();
        widget->setFocus(backwards ? Qt::BacktabFocusReason : Qt::TabFocusReason);
    });
}

void startMirror()
{
    QAccessible::installUpdateHandler(&onAccessibilityUpdate);
    // Qt reports changes only while accessibility is active, which a platform's bridge turns on
    // when a screen reader asks. A page cannot tell whether one listens: the mirror is always on.
    if (QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration()) {
        if (QPlatformAccessibility *accessibility = integration->accessibility())
            accessibility->setActive(true);
    }
    QObject::connect(qApp, &QApplication::focusChanged, qApp, &queueRefresh);
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, &queueRefresh);
    page().call<void>("connect", val::module_property("timeAccessibilityFocus"),
        val::module_property("timeAccessibilityPress"));
    page().call<void>("connectTabIn", val::module_property("timeAccessibilityTabIn"));
    queueRefresh();
}

} // namespace

void startAccessibilityMirror()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    if (page().isUndefined())
        return;
    // Once the first window is on screen: its first description takes tens of milliseconds in an
    // engine that starts by interpreting WebAssembly (WebKit), and before the frame it held the
    // frame back. Nobody hears a window sooner than it can be seen.
    page().call<void>("afterFirstFrame", val::module_property("timeAccessibilityStart"));
}

} // namespace platform

EMSCRIPTEN_BINDINGS(time_accessibility)
{
    emscripten::function("timeAccessibilityFocus", &platform::focusFromPage);
    emscripten::function("timeAccessibilityPress", &platform::pressFromPage);
    emscripten::function("timeAccessibilityTabIn", &platform::tabInFromPage);
    emscripten::function("timeAccessibilityStart", &platform::startMirror);
}
