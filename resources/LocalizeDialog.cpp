#include "resources/LocalizeDialog.h"

#include "core/Holders.h"
#include "core/LibraryActivation.h"
#include "core/WindowsBoundary.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"

#include <cstdarg>
#include <set>
#include <string>
#include <vector>

namespace
{
std::wstring WindowText(HWND window)
{
    std::vector<wchar_t> text(GetWindowTextLengthW(window) + 1, L'\0');
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return text.data();
}

HWND CreateTemplateInstance(HMODULE module, const DLGTEMPLATE* dialogTemplate)
{
    const LibraryActivation activation;
    if (!activation.IsActive())
        return nullptr;
    return CreateDialogIndirectParamW(module, dialogTemplate, nullptr, TemplateDialogProc, 0);
}
} // namespace

INT_PTR CALLBACK TemplateDialogProc(HWND window, UINT message, WPARAM, LPARAM)
{
    return CatchAtBoundary(L"TemplateDialogProc", INT_PTR{FALSE}, [&]
    {
        if (message == WM_CLOSE)
        {
            EndDialog(window, 0);
            return TRUE;
        }
        return FALSE;
    });
}

void LocalizeDialog(WORD templateId, HWND dialog, ...)
{
    const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
    HMODULE module;
    const HRSRC found = FindResourceExInModules(RT_DIALOG, MAKEINTRESOURCEW(templateId), g_uiLangId, &module);
    if (!found)
        return;
    const auto* dialogTemplate = reinterpret_cast<const DLGTEMPLATE*>(LockedResource(module, found));
    if (!dialogTemplate)
        return;
    const UniqueHWnd instance(CreateTemplateInstance(module, dialogTemplate));
    if (!instance)
        return;

    SetWindowTextW(dialog, WindowText(instance.Get()).c_str());

    std::set<int> skipped;
    va_list ids;
    va_start(ids, dialog);
    for (int id = va_arg(ids, int); id != 0; id = va_arg(ids, int))
        skipped.insert(id);
    va_end(ids);

    for (HWND child = GetTopWindow(dialog); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        const int id = GetDlgCtrlID(child);
        if (!skipped.count(id))
        {
            if (const HWND counterpart = GetDlgItem(instance.Get(), id))
            {
                std::wstring text = WindowText(counterpart);
                if (!text.empty())
                    ConvertBreakTags(text);
                SetWindowTextW(child, text.empty() ? nullptr : text.c_str());
            }
        }
        SendMessageW(dialog, WM_LOCALIZECHILD, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(child));
    }

    // The holder destroys the instance after its own dialog procedure has ended it.
    SendMessageW(instance.Get(), WM_CLOSE, 0, 0);
}
