#pragma once
// Resource files (the resource library, a theme module) are loaded as data
// files under the library's activation context.
#include <windows.h>

// LoadLibraryExW(path, LOAD_LIBRARY_AS_DATAFILE) inside a LibraryActivation
// scope; null, without a load, when the context cannot be activated.
HMODULE LoadLibraryAsDataFile(const wchar_t* path);
