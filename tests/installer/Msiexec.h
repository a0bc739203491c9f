#pragma once
// Wine's msiexec run by the tests, as an installer author runs it.
#include "core/Holders.h"

#include <windows.h>

#include <string>

// Runs msiexec with the arguments and returns its exit code (WAIT_TIMEOUT
// after three minutes, the error when it cannot be started).
inline DWORD RunMsiexec(const std::wstring& arguments)
{
    std::wstring commandLine = L"msiexec.exe " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return GetLastError();
    const UniqueHandle thread(started.hThread);
    const UniqueHandle process(started.hProcess);
    if (WaitForSingleObject(process.Get(), 180000) != WAIT_OBJECT_0)
        return WAIT_TIMEOUT;
    DWORD exitCode = 0;
    GetExitCodeProcess(process.Get(), &exitCode);
    return exitCode;
}
