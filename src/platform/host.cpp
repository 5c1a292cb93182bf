#include "platform/host.h"

#include <QCoreApplication>
#include <QFont>
#include <QWidget>

#ifdef Q_OS_WASM
#include "platform/host_accessibility.h"

#include <QFontDatabase>

#include <emscripten.h>

// Outside any namespace: Q_INIT_RESOURCE declares the resource's registration function where it
// stands. The library is static, so without this call the linker would drop the resource.
static void registerFaceResource()
{
    Q_INIT_RESOURCE(web_fonts);
}

// The page listens for this event (packaging/web/time.html).
// clang-format off
EM_JS(void, time_notify_page_of_end, (int code), {
    if (typeof window !== "undefined")
        window.dispatchEvent(new CustomEvent("timeended", { detail: code }));
});
// clang-format on
#endif

namespace platform {

void addFormFaces()
{
#ifdef Q_OS_WASM
    static bool added = false;
    if (added)
        return;
    added = true;
    registerFaceResource();
    for (const char *face :
        { ":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSansNarrow-Bold.ttf" })
        QFontDatabase::addApplicationFont(QLatin1String(face));
#endif
}

void fitFontToHost([[maybe_unused]] QFont &font)
{
#ifdef Q_OS_WASM
    addFormFaces(); // before any font of the forms is matched
    // Hinted as fontconfig has the faces hinted on Linux (slight: vertically only), so that the
    // page draws the same pixels; without fontconfig Qt would not hint them at all.
    font.setHintingPreference(QFont::PreferVerticalHinting);
#endif
}

void showWindow(QWidget *window)
{
#ifdef Q_OS_WASM
    // showNormal() sets the state itself instead of taking the platform's default state.
    window->showNormal();
    startAccessibilityMirror();
#else
    window->show();
#endif
}

void endRun(int code)
{
#ifdef Q_OS_WASM
    // QApplication::exec() in a page hands the browser its loop and never returns; the event
    // loop it began is gone with its stack, so there is none to leave (exit() would reach for it).
    time_notify_page_of_end(code);
#else
    QCoreApplication::exit(code);
#endif
}

} // namespace platform
