#include "core/ProcessTreeWait.h"

#include "core/Holders.h"
#include "core/MessageLoopWait.h"

#include <tlhelp32.h>

#include <string>
#include <vector>

namespace
{
constexpr int kLevelsBelow = 3;
// Longest path that the image name query may answer.
constexpr DWORD kPathCharacters = 32768;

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

// The bytes of the program file that the process runs (ended or not, while
// its handle is held), when it has that size (any size when none is given);
// empty when it has another or cannot be read. The file is shared in every
// way, so that no uninstaller is kept from deleting it.
std::string ReadProgram(HANDLE process, const std::string* sameSizeAs = nullptr)
{
    std::wstring path(kPathCharacters, L'\0');
    DWORD length = kPathCharacters;
    if (!QueryFullProcessImageNameW(process, 0, path.data(), &length))
        return {};
    path.resize(length);
    const UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    LARGE_INTEGER size = {};
    if (!file || !GetFileSizeEx(file.Get(), &size) ||
        (sameSizeAs && static_cast<ULONGLONG>(size.QuadPart) != sameSizeAs->size()))
        return {};
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    for (size_t done = 0; done < bytes.size();)
    {
        DWORD read = 0;
        if (!ReadFile(file.Get(), &bytes[done], static_cast<DWORD>(bytes.size() - done), &read, nullptr) ||
            read == 0)
            return {};
        done += read;
    }
    return bytes;
}

// Whether the process runs a copy of the program, under any name and in any
// folder: an uninstaller copies its own file, byte for byte, to hand over.
bool RunsCopyOf(HANDLE process, const std::string& program)
{
    return !program.empty() && ReadProgram(process, &program) == program;
}

// The running processes that the ended process started and that run a copy
// of the program. A parent id alone may name an earlier process whose id was
// reused, so only processes created after this one count; the handle held
// keeps its own id from being reused meanwhile.
std::vector<UniqueHandle> CopiesStartedBy(HANDLE parent, const std::string& program)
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
        if (child && CreationTime(child.Get()) >= parentCreation && RunsCopyOf(child.Get(), program))
            children.push_back(std::move(child));
    }
    return children;
}

bool WaitForLevels(HANDLE process, const std::string& program, int levelsBelow)
{
    if (WaitWithMessageLoop(process) != WAIT_OBJECT_0)
        return false;
    if (levelsBelow == 0)
        return true;
    for (const UniqueHandle& copy : CopiesStartedBy(process, program))
    {
        if (!WaitForLevels(copy.Get(), program, levelsBelow - 1))
            return false;
    }
    return true;
}
} // namespace

void WaitForProcessTree(HANDLE process)
{
    // Read now: the copy that an uninstaller hands over to deletes the
    // program's own file.
    WaitForLevels(process, ReadProgram(process), kLevelsBelow);
}
