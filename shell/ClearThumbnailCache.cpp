#include "core/Holders.h"
#include "core/Log.h"
#include "core/WindowsVersion.h"
#include "shell/Explorer.h"
#include "shell/LibraryThread.h"
#include "shell/RebootOffer.h"
#include "shell/ShellCacheReset.h"

#include <string>
#include <vector>

namespace
{
// CTF_INSIST | CTF_PROCESS_REF | CTF_COINIT_STA | CTF_FREELIBANDEXIT | CTF_WAIT_ALLOWCOM:
// the library stays loaded until the thread ends.
constexpr DWORD kDiskCleanupThreadFlags = 0x5D;
// The same with CTF_THREAD_REF: the creating thread's reference is held too.
constexpr DWORD kIconCacheThreadFlags = 0x5F;

constexpr wchar_t kIconCacheFolder[] = L"%LOCALAPPDATA%\\Microsoft\\Windows\\Explorer\\";
constexpr wchar_t kIconCachePattern[] = L"iconcache_*";
constexpr wchar_t kVistaIconCacheFile[] = L"%LOCALAPPDATA%\\IconCache.db";
constexpr wchar_t kXpIconCacheFile[] = L"%APPDATA%\\..\\Local Settings\\Application Data\\IconCache.db";

// The text with its environment variables expanded; false when the result
// does not fit MAX_PATH, so that no cut-off path is ever deleted.
bool ExpandPath(const wchar_t* text, std::wstring& path)
{
    wchar_t expanded[MAX_PATH];
    const DWORD length = ExpandEnvironmentStringsW(text, expanded, MAX_PATH);
    if (length == 0 || length > MAX_PATH)
        return false;
    path = expanded;
    return true;
}

// Deletes the icon-cache files of Windows 8.0 and answers the paths of those
// that could not be deleted, in the order they were found.
std::vector<std::wstring> DeleteIconCacheFiles()
{
    std::vector<std::wstring> undeleted;
    std::wstring folder;
    if (!ExpandPath(kIconCacheFolder, folder))
        return undeleted;
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(FindFirstFileW((folder + kIconCachePattern).c_str(), &found));
    if (!search)
        return undeleted;
    do
    {
        const std::wstring path = folder + found.cFileName;
        if (!DeleteFileW(path.c_str()))
            undeleted.push_back(path);
    } while (FindNextFileW(search.Get(), &found));
    return undeleted;
}

// Windows 8.0: Explorer holds the cache files, so they are deleted while it
// is down. True when the user chose a reboot that deletes those left over.
bool ResetWindows8IconCache()
{
    bool reboot = false;
    WhileExplorerIsDown([&reboot] {
        const std::vector<std::wstring> undeleted = DeleteIconCacheFiles();
        reboot = !undeleted.empty() && OfferReboot(undeleted);
    });
    return reboot;
}

void DeleteTheOneIconCacheFile()
{
    std::wstring path;
    if (ExpandPath(IsWindowsVistaOrGreater() ? kVistaIconCacheFile : kXpIconCacheFile, path))
        DeleteFileW(path.c_str());
    RefreshShellView();
}
} // namespace

bool ClearThumbnailCache(bool runDiskCleanup, bool resetIconCache)
{
    Log(L"ClearThumbnailCache");
    if (runDiskCleanup)
        StartLibraryThread(DiskCleanupThread, nullptr, kDiskCleanupThreadFlags);
    if (!resetIconCache)
        return false;
    if (IsWindows8Point1OrGreater())
        StartLibraryThread(IconCacheRefreshThread, nullptr, kIconCacheThreadFlags);
    else if (!IsWindows8OrGreater())
        DeleteTheOneIconCacheFile();
    else
        return ResetWindows8IconCache();
    return false;
}
