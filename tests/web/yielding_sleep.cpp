// Linked into the widget tests of the web build only. QTest's waits (qWait, QTRY_*) sleep through
// nanosleep, which in a page would spin without giving the page back to the browser, and Qt for
// wasm runs its timers and draws its windows only from the browser's own loop. This nanosleep
// hands the page back for the time asked, through Asyncify, where it can: not while a modal dialog
// already holds Asyncify's one suspension (then it spins, as before).
#include <emscripten.h>
#include <time.h>

namespace {

// clang-format off
EM_JS(int, time_can_suspend, (), {
    return typeof Asyncify !== "undefined" && !Asyncify.currData
        && Asyncify.state === Asyncify.State.Normal;
});
// clang-format on

} // namespace

extern "C" int nanosleep(const struct timespec *request, struct timespec *remaining)
{
    const double ms = double(request->tv_sec) * 1000.0 + double(request->tv_nsec) / 1e6;
    if (time_can_suspend()) {
        emscripten_sleep(static_cast<unsigned>(ms));
    } else {
        const double until = emscripten_get_now() + ms;
        while (emscripten_get_now() < until) { }
    }
    if (remaining)
        *remaining = timespec {};
    return 0;
}
