/* A DLL planted beside a program under a system DLL's name: when anything loads it, it leaves
 * <name>.ran in the folder that TIME_PLANTED_MARKERS names, and exports nothing. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved)
{
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    wchar_t marker[MAX_PATH];
    wchar_t module[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"TIME_PLANTED_MARKERS", marker, MAX_PATH);
    const DWORD moduleLength = GetModuleFileNameW(self, module, MAX_PATH);
    if (length == 0 || moduleLength == 0 || moduleLength >= MAX_PATH)
        return TRUE;
    const wchar_t *name = module;
    for (const wchar_t *c = module; *c; ++c)
        if (*c == L'\\' || *c == L'/')
            name = c + 1;
    if (length + 1 + lstrlenW(name) + 4 >= MAX_PATH)
        return TRUE;
    lstrcatW(marker, L"\\");
    lstrcatW(marker, name);
    lstrcatW(marker, L".ran");
    HANDLE file = CreateFileW(marker, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return TRUE;
}
