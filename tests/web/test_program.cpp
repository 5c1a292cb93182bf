// The widget tests of the web build, linked as one program: the first argument names the test,
// which gets the rest as its own. Its exit code ends the runtime outright: once a wait has given
// the page back to the browser, what main() returns no longer reaches the page, and Qt's timers
// would keep the runtime alive past a plain exit().
#include "test_program.h"

#include <cstdio>
#include <cstring>
#include <emscripten.h>

int main(int argc, char *argv[])
{
    for (int i = 0; argc > 1 && i < timeWebTestCount; ++i) {
        if (std::strcmp(argv[1], timeWebTests[i].name) == 0) {
            const int code = timeWebTests[i].main(argc - 1, argv + 1);
            std::fflush(stdout);
            std::fflush(stderr);
            emscripten_force_exit(code);
        }
    }
    std::fprintf(stderr, "%s: name one of the tests:", argv[0]);
    for (int i = 0; i < timeWebTestCount; ++i)
        std::fprintf(stderr, " %s", timeWebTests[i].name);
    std::fprintf(stderr, "\n");
    return 2;
}
