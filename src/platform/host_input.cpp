#include "platform/host_input.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <string>

// Qt 6.4 for wasm takes text only from key events, one character each, and drops a key whose
// character lies outside the Basic Multilingual Plane; text that an input method commits without
// keys (CDP's Input.insertText, a composition's end, a phone keyboard's word) never reaches it.
// The page's script hands such text here, and the focused control takes it as an input method's
// commit string: at the caret, in place of the selection, as typed text goes.

namespace platform {
namespace {

void commitFromPage(const std::string &utf8)
{
    QObject *target = QGuiApplication::focusObject();
    if (!target || utf8.empty())
        return;
    QInputMethodEvent event;
    event.setCommitString(QString::fromStdString(utf8));
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

void startInputBridge()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    const emscripten::val page = emscripten::val::global("timeInput");
    if (page.isUndefined())
        return;
    page.call<void>("connect", emscripten::val::module_property("timeInputCommit"));
}

} // namespace platform

EMSCRIPTEN_BINDINGS(time_input)
{
    emscripten::function("timeInputCommit", &platform::commitFromPage);
}
