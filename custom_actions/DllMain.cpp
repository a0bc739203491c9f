#include "core/Module.h"

// Called after the library's static objects are built. Nothing else happens
// at load: everything is set up on first use.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_hModule = instance;
    return TRUE;
}
