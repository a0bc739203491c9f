#include "core/ProcessTreeWait.h"

#include "core/Holders.h"
#include "core/MessageLoopWait.h"

#include <tlhelp32.h>

#include <vector>

namespace
{
constexpr int kLevelsBelow = 3;

ULONGLONG CreationTime(HANDLE process)
{
    FILETIME creation = {}, exit = {}, kernel = {}, user = {};
    if (!GetProcessTimes(process, &creation, &exit, &kernel, &user))
        return 0;
    return (static_cast<ULONGLONG>(creation.dwHighDateTime) << 32) | creation.dwLowDateTime;
}

// An uninstaller that asks for administrator rights runs elevated, and so do
// the processes it starts: a caller without them may open such a process for
// the limited query only (from Vista on), which is all that the wait needs.
HANDLE OpenToWait(DWORD id)
{
    if (const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id))
        return process;
    return OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, id);
}

// The running processes that the ended process started. A parent id alone may
// name an earlier process whose id was reused, so only processes created after
// this one count; the handle held keeps its own id from being reused meanwhile.
std::vector<UniqueHandle> StartedBy(HANDLE parent)
{
    std::vector<UniqueHandle> children;
    const DWORD parentId = GetProcessId(parent);
    const ULONGLONG parentCreation = CreationTime(parent);
    const UniqueToolhelpSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!parentId || !parentCreation || !snapshot)
        return children;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
         more = Process32NextW(snapshot.Get(), &entry))
    {
        if (entry.th32ParentProcessID != parentId)
            continue;
        UniqueHandle child(OpenToWait(entry.th32ProcessID));
        if (child && CreationTime(child.Get()) >= parentCreation)
            children.push_back(std::move(child));
    }
    return children;
}

bool WaitForLevels(HANDLE process, int levelsBelow)
{
    if (WaitWithMessageLoop(process) != WAIT_OBJECT_0)
        return false;
    if (levelsBelow == 0)
        return true;
    for (const UniqueHandle& child : StartedBy(process))
    {
        if (!WaitForLevels(child.Get(), levelsBelow - 1))
            return false;
    }
    return true;
}
} // namespace

void WaitForProcessTree(HANDLE process)
{
    WaitForLevels(process, kLevelsBelow);
}
