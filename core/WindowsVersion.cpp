#include "core/WindowsVersion.h"

#include <windows.h>

#include <atomic>

namespace
{
using RtlVerifyVersionInfoFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*, DWORD, DWORDLONG);

// Looked up on first use. Racing threads only store the same value.
std::atomic<RtlVerifyVersionInfoFunction> s_rtlVerifyVersionInfo{nullptr};

RtlVerifyVersionInfoFunction GetRtlVerifyVersionInfo()
{
    RtlVerifyVersionInfoFunction function = s_rtlVerifyVersionInfo.load(std::memory_order_relaxed);
    if (!function)
    {
        if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll"))
            function = reinterpret_cast<RtlVerifyVersionInfoFunction>(
                reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlVerifyVersionInfo")));
        s_rtlVerifyVersionInfo.store(function, std::memory_order_relaxed);
    }
    return function;
}
} // namespace

bool IsOsVersionAtLeast(unsigned short minor)
{
    const RtlVerifyVersionInfoFunction verify = GetRtlVerifyVersionInfo();
    // Every supported Windows has it; without it no version is assumed.
    if (!verify)
        return false;

    OSVERSIONINFOEXW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    version.dwMajorVersion = 6;
    version.dwMinorVersion = minor;
    DWORDLONG conditions = 0;
    conditions = VerSetConditionMask(conditions, VER_MAJORVERSION, VER_GREATER_EQUAL);
    conditions = VerSetConditionMask(conditions, VER_MINORVERSION, VER_GREATER_EQUAL);
    return verify(&version, VER_MAJORVERSION | VER_MINORVERSION, conditions) == 0;
}

bool IsWindowsVistaOrGreater()
{
    static const bool answer = IsOsVersionAtLeast(0);
    return answer;
}

bool IsWindows8OrGreater()
{
    static const bool answer = IsOsVersionAtLeast(2);
    return answer;
}

bool IsWindows8Point1OrGreater()
{
    static const bool answer = IsOsVersionAtLeast(3);
    return answer;
}
