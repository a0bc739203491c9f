#pragma once
// The library's own activation context, made once per process from its
// manifest (RT_MANIFEST 3 of g_hModule, or of the module that holds this code
// while g_hModule is not set; id 3, so that Windows' loader does not make a
// context of its own at every load of the library). Module loads of resource files and every
// common-controls call run inside a LibraryActivation scope.
#include <windows.h>

class LibraryActivation
{
public:
    LibraryActivation();
    ~LibraryActivation();
    LibraryActivation(const LibraryActivation&) = delete;
    LibraryActivation& operator=(const LibraryActivation&) = delete;

    // False when the context could not be made or activated: the call that
    // needs it must not be made.
    bool IsActive() const { return m_active; }

private:
    bool m_active = false;
    bool m_activated = false;
    ULONG_PTR m_cookie = 0;
};
