#pragma once
// Makes a saved cursor current again when it goes, on every way out of a scope.
#include <windows.h>

class CursorRestorer
{
public:
    explicit CursorRestorer(HCURSOR previous) : m_previous(previous) {}
    ~CursorRestorer() { SetCursor(m_previous); }
    CursorRestorer(const CursorRestorer&) = delete;
    CursorRestorer& operator=(const CursorRestorer&) = delete;

private:
    HCURSOR m_previous;
};
