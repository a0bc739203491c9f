#pragma once
// The window toolkit's wrapper of one window.
#include <windows.h>

class CWnd
{
public:
    HWND m_hWnd = nullptr; // the wrapped window; null when there is none
};
