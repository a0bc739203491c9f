#pragma once
#include <windows.h>

// The library's module instance handle, stored by the DLL entry on process
// attach; null in a program that links the library without that entry.
extern HINSTANCE g_hModule;

// The module that holds the library's code, found from an address of that
// code, so also where no DLL entry ran; with addReference the caller owns one
// more reference on it (for a thread that may outlive its starter). Null when
// it cannot be found.
HMODULE LibraryModule(bool addReference);
