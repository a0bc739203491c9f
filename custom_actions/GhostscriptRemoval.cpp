#include "custom_actions/GhostscriptRemoval.h"

#include "core/Holders.h"
#include "core/ProcessTreeWait.h"
#include "core/Registry.h"
#include "core/Wow64.h"

#include <shellapi.h>

#include <cwchar>

namespace
{
constexpr wchar_t kVersionsKey[] = L"Software\\GPL Ghostscript";
constexpr wchar_t kUninstallEntryPrefix[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\GPL Ghostscript ";

constexpr int kMaxPasses = 10;
constexpr DWORD kSubkeysLookedAt = 16;
// The name buffer, its terminating zero included: a longer name ends the enumeration.
constexpr DWORD kNameCharacters = 100;
} // namespace

std::wstring FindGhostscriptVersion(REGSAM view)
{
    const UniqueHKEY key = OpenRegistryKey(HKEY_LOCAL_MACHINE, kVersionsKey, KEY_ENUMERATE_SUB_KEYS | view);
    if (!key)
        return {};
    std::wstring version;
    for (DWORD index = 0; index < kSubkeysLookedAt; ++index)
    {
        wchar_t name[kNameCharacters] = {};
        DWORD length = kNameCharacters;
        if (RegEnumKeyExW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        float number = 0;
        // The last name that reads as a positive number wins.
        if (std::swscanf(name, L"%f", &number) == 1 && number > 0)
            version = name;
    }
    return version;
}

void RunGhostscriptUninstaller(const std::wstring& version, REGSAM view)
{
    if (version.empty())
        return;
    const std::wstring entry = kUninstallEntryPrefix + version;
    const std::wstring command =
        ReadRegistryString(HKEY_LOCAL_MACHINE, entry.c_str(), L"UninstallString", view);
    if (command.empty())
        return;

    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = sizeof(execute);
    // No error box for a command that cannot be started: it would hold the
    // installer's thread until someone dismissed it, and the failure only
    // skips this version.
    execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_UNICODE | SEE_MASK_NO_CONSOLE |
                    SEE_MASK_FLAG_NO_UI;
    execute.lpVerb = L"open";
    execute.lpFile = command.c_str();
    execute.lpParameters = L"/S";
    execute.nShow = SW_HIDE;
    if (!ShellExecuteExW(&execute) || !execute.hProcess)
        return;
    const UniqueHandle process(execute.hProcess);
    // Uninstallers that delete their own folder run a copy of themselves
    // and end at once: the version is gone only when the copy has ended.
    WaitForProcessTree(process.Get());
}

void RemoveGhostscriptVersions()
{
    for (int pass = 0; pass < kMaxPasses; ++pass)
    {
        const std::wstring version32 = FindGhostscriptVersion(KEY_WOW64_32KEY);
        const std::wstring version64 = IsWow64() ? FindGhostscriptVersion(KEY_WOW64_64KEY) : std::wstring();
        if (version32.empty() && version64.empty())
            break;
        RunGhostscriptUninstaller(version32, KEY_WOW64_32KEY);
        RunGhostscriptUninstaller(version64, KEY_WOW64_64KEY);
    }
}
