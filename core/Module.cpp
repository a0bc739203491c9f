/*
 * Finds the library's module from a code address; a reference taken with addReference is the
 * caller's to free.
 */
#include "core/Module.h"

HINSTANCE g_hModule = nullptr;

HMODULE LibraryModule(bool addReference)
{
    HMODULE library = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           (addReference ? 0 : GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT),
                       reinterpret_cast<const wchar_t*>(&LibraryModule), &library);
    return library;
}
