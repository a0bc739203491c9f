/*
 * Ties a Windows critical section to an object's lifetime; a failed initialisation throws, so the
 * destructor deletes only an initialised section.
 */
#include "core/CriticalSection.h"

#include <system_error>

#include "core/Verify.h"

CriticalSection::CriticalSection()
{
    if (!InitializeCriticalSectionEx(&m_section, 0, 0))
        throw std::system_error(HResultFromWin32(GetLastError()), std::system_category(),
                                "InitializeCriticalSectionEx");
}

CriticalSection::~CriticalSection()
{
    DeleteCriticalSection(&m_section);
}
