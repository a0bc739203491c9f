#pragma once
// A single-threaded COM apartment entered for a scope, by code that uses COM
// on a thread it was handed: Windows Installer, for one, gives a custom
// action's thread an apartment in a per-machine installation but not in a
// per-user one.
#include <objbase.h>

class ComApartment
{
public:
    // A thread that is in the multithreaded apartment already
    // (RPC_E_CHANGED_MODE) stays in it: COM serves it there all the same.
    ComApartment() : m_entered(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    // Left only when it was entered (S_OK, or S_FALSE when the thread had one).
    ~ComApartment()
    {
        if (m_entered)
            CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool m_entered;
};
