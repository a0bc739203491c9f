#pragma once
#include <windows.h>

// The library's module instance handle, stored on process attach.
extern HINSTANCE g_hModule;
