#include "dialogs/ContextHelp.h"

#include "core/Strings.h"

#include <shellapi.h>

#include <mutex>

namespace
{
constexpr wchar_t kHelpFileName[] = L"GlintPane.chm";
constexpr wchar_t kOnlineHelpPage[] = L"" GLINT_ONLINE_HELP_SERVER "/glintpanehelp/index.htm?context=%d";
constexpr UINT kHelpContext = 0x000F; // HH_HELP_CONTEXT

using HtmlHelpFunction = HWND(WINAPI*)(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data);

// HtmlHelpW of the system's HTML Help control, loaded by its full path so that
// no other folder is searched; null when it cannot be loaded.
HtmlHelpFunction GetHtmlHelp()
{
    static HtmlHelpFunction s_htmlHelp = nullptr;
    static std::once_flag s_loaded;
    std::call_once(s_loaded, [] {
        wchar_t system[MAX_PATH] = {};
        const UINT length = GetSystemDirectoryW(system, MAX_PATH);
        if (length == 0 || length >= MAX_PATH)
            return;
        const std::wstring path = std::wstring(system, length) + L"\\hhctrl.ocx";
        if (const HMODULE control = LoadLibraryW(path.c_str()))
            s_htmlHelp = reinterpret_cast<HtmlHelpFunction>(
                reinterpret_cast<void*>(GetProcAddress(control, "HtmlHelpW")));
    });
    return s_htmlHelp;
}
} // namespace

std::wstring HelpFilePath(const std::wstring& installFolder)
{
    if (installFolder.empty())
        return {};
    std::wstring path = installFolder;
    if (path.back() != L'\\' && path.back() != L'/')
        path += L'\\';
    return path + kHelpFileName;
}

std::wstring OnlineHelpAddress(UINT helpId)
{
    return FormatString(kOnlineHelpPage, helpId);
}

void ShowHelpFile(HWND dialog, const std::wstring& path, UINT helpId)
{
    if (const HtmlHelpFunction htmlHelp = GetHtmlHelp())
        htmlHelp(dialog, path.c_str(), kHelpContext, helpId);
}

void ShowOnlineHelp(HWND dialog, UINT helpId)
{
    ShellExecuteW(dialog, L"open", OnlineHelpAddress(helpId).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
