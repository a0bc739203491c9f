#include "core/WindowsBoundary.h"

#include "core/Log.h"
#include "core/Strings.h"

#include <windows.h>

void LogBoundaryException(const wchar_t* where, const char* what) noexcept
{
    try
    {
        std::wstring text = L"unknown exception";
        if (what)
            MultiByteToWString(text, what, CP_ACP);
        Log(L"Exception in %s: %s", where, text.c_str());
    }
    catch (...)
    {
        // No memory even for the line: the caller's fallback result is all that is left.
    }
}
