#pragma once
// The library does not import comctl32.dll: the common controls of its
// activation context (version 6) are loaded on first use, under that
// context, and kept for the life of the process. Loading the library thus
// neither maps them nor resolves their side-by-side assembly each time.
#include <windows.h>
#include <commctrl.h>

// The export `name` of those common controls; null when they cannot be had.
void* CommonControlsEntry(const char* name);

// The same export as the function type of its call.
template <class Function>
Function* CommonControlsFunction(const char* name)
{
    return reinterpret_cast<Function*>(CommonControlsEntry(name));
}

// InitCommonControlsEx of those common controls for the ICC_ classes;
// false when it cannot be called or fails.
bool InitCommonControlClasses(DWORD classes);
