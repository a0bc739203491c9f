#include "resources/ResourceLibrary.h"

#include "core/Log.h"
#include "core/ProductSettings.h"
#include "core/Registry.h"
#include "core/Strings.h"
#include "resources/DataFileModule.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "resources/ThemeCatalogue.h"

#include <shlwapi.h>

#include <vector>

HMODULE g_primaryModule = nullptr;
HMODULE g_resourceLibrary = nullptr;
wchar_t* g_resourceLibraryPath = nullptr;

const wchar_t kShellExtensionClassKey[] = L"CLSID\\{5B2E91D4-7A36-4C0F-8E15-3D9A6F20C4B7}\\InProcServer32";

namespace
{
constexpr wchar_t kResourceLibraryName[] = L"GlintPaneResource.dll";

// The text of a path up to the start of its file name.
std::wstring FolderOf(const wchar_t* path)
{
    const wchar_t* fileName = PathFindFileNameW(path);
    return std::wstring(path, fileName - path);
}

// The copy of the load path that the log line reads and the exit clean-up
// frees. Serialized: other threads of the host use the process heap too.
wchar_t* CopyToProcessHeap(const std::wstring& text)
{
    auto* copy = static_cast<wchar_t*>(
        HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, (text.size() + 1) * sizeof(wchar_t)));
    if (copy)
        text.copy(copy, text.size());
    return copy;
}

// Builds the theme catalogue from the user's "Theme" setting; the assignment
// deletes the previous one once the new one is in place.
void ReplaceThemeCatalogue()
{
    const std::wstring themePath = ReadRegistryString(HKEY_CURRENT_USER, g_settingsKeyPath.c_str(), L"Theme");
    g_themeCatalogue = LoadThemeCatalogue(themePath.c_str());
}

// The value of an integer resource type or name, as the miss log lines show it.
int IdValue(const wchar_t* resource)
{
    return static_cast<int>(reinterpret_cast<INT_PTR>(resource));
}

// `find` in the primary module, else in the resource library, which the
// first miss loads; *module receives the module it was found in, else null.
template <class Find> HRSRC FindInModules(const Find& find, HMODULE* module)
{
    *module = nullptr;
    if (const HRSRC found = find(g_primaryModule))
    {
        *module = g_primaryModule;
        return found;
    }
    LoadResourceLibrary();
    if (!g_resourceLibrary)
        return nullptr;
    const HRSRC found = find(g_resourceLibrary);
    if (found)
        *module = g_resourceLibrary;
    return found;
}
} // namespace

std::wstring GetInstallFolder()
{
    if (g_primaryModule)
    {
        // One character more than the read may fill: Windows XP leaves a
        // truncated name without its terminator.
        wchar_t path[1025] = {};
        if (GetModuleFileNameW(g_primaryModule, path, 1024) == 0)
            return {};
        return FolderOf(path);
    }
    const std::wstring extension = ReadRegistryString(HKEY_CLASSES_ROOT, kShellExtensionClassKey, L"");
    if (extension.empty())
        return {};
    return FolderOf(extension.c_str());
}

void LoadResourceLibrary()
{
    // Image and icon look-ups reach here from any thread: one load, and one
    // theme catalogue, however many first misses meet. The string-cache lock
    // may be held while the catalogue takes the imaging lock, never the reverse.
    const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
    if (g_resourceLibrary)
        return;
    std::wstring folder = GetInstallFolder();
    // The 64-bit shell extension lies in "\x64\"; the resource library is shared with the 32-bit one.
    ReplaceAll(folder, L"\\x64\\", L"\\Win32\\");
    std::vector<wchar_t> path(folder.size() + 256, L'\0');
    folder.copy(path.data(), folder.size());
    PathAppendW(path.data(), kResourceLibraryName);

    g_resourceLibrary = LoadLibraryAsDataFile(path.data());
    if (!g_resourceLibrary)
        return;

    g_resourceLibraryPath = CopyToProcessHeap(path.data());
    Log(L"Thread %u loaded resource DLL %s", GetCurrentThreadId(),
        g_resourceLibraryPath ? g_resourceLibraryPath : L"");

    if (!g_settingsKeyPath.empty())
        ReplaceThemeCatalogue();
}

const ThemeCatalogue* LoadedThemeCatalogue()
{
    const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
    return g_themeCatalogue.get();
}

HRSRC FindResourceInModules(const wchar_t* type, const wchar_t* name, HMODULE* module)
{
    if (const HRSRC found = FindInModules([&](HMODULE in) { return FindResourceW(in, name, type); }, module))
        return found;
    Log(L"ResourceID %d of type %d not found in resource DLL", IdValue(name), IdValue(type));
    return nullptr;
}

HRSRC FindResourceExInModules(const wchar_t* type, const wchar_t* name, LANGID language, HMODULE* module)
{
    if (const HRSRC found =
            FindInModules([&](HMODULE in) { return FindResourceExW(in, type, name, language); }, module))
        return found;
    // 0x32FF: from the system, no inserts, an argument array, and no line breaks in the text.
    wchar_t message[512] = {};
    FormatMessageW(0x32FF, nullptr, GetLastError(), g_uiLangId, message, 512, nullptr);
    Log(L"Error %u: ResourceID %d of type %d not found in resource DLL - %s", GetLastError(), IdValue(name),
        IdValue(type), message);
    return nullptr;
}

const BYTE* LockedResource(HMODULE module, HRSRC resource)
{
    const HGLOBAL loaded = LoadResource(module, resource);
    return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
}
