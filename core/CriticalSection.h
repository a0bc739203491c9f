#pragma once
// A critical section that is initialised while the library loads and deleted
// when it unloads. Usable with std::lock_guard.
#include <windows.h>

class CriticalSection
{
public:
    // Throws std::system_error with the error as an HRESULT (facility Win32)
    // when the section cannot be initialised.
    CriticalSection();
    ~CriticalSection();
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock() { EnterCriticalSection(&m_section); }
    void unlock() { LeaveCriticalSection(&m_section); }

private:
    CRITICAL_SECTION m_section;
};
