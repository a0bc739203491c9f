#pragma once
#include <windows.h>

// The library's module instance handle, stored by the DLL entry on process
// attach; null in a program that links the library without that entry.
extern HINSTANCE g_hModule;
