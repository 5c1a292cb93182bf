/* A program that imports a system DLL which is not a KnownDLL, as Qt's libraries did, with nothing
 * done about where Windows looks for it: a DLL of that name beside it runs. The call itself never
 * happens (the planted DLL exports nothing); the import alone loads the DLL. */
#include <windows.h>
#include <dwmapi.h>

int main(int argc, char **argv)
{
    (void)argv;
    BOOL composition = FALSE;
    if (argc > 100)
        DwmIsCompositionEnabled(&composition);
    return 0;
}
