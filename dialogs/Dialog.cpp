#include "dialogs/Dialog.h"

#include <commctrl.h>

#include <cstring>

#include "core/Holders.h"
#include "core/LibraryActivation.h"
#include "core/Log.h"
#include "core/OpenDialogs.h"
#include "core/WindowsBoundary.h"
#include "dialogs/ContextHelp.h"
#include "dialogs/DialogTemplateCheck.h"
#include "dialogs/ToolTips.h"
#include "resources/Languages.h"
#include "resources/LocalizeDialog.h"
#include "resources/ResourceLibrary.h"
#include "resources/TifImages.h"
#include "ui/CenterWindow.h"
#include "ui/WindowMessages.h"
#include "ui/WindowProperties.h"

CDialog* g_activeDialog = nullptr;

namespace
{
// The dialog whose "CWnd" property holds a wrapper that is a dialog.
CDialog* DialogWrapper(HWND window)
{
    return dynamic_cast<CDialog*>(CWnd::GetWrapper(window));
}

HANDLE PropertyOf(HWND window, const wchar_t* name)
{
    return window ? GetPropW(window, name) : nullptr;
}

UINT PropertyValue(HWND window, const wchar_t* name)
{
    return static_cast<UINT>(reinterpret_cast<UINT_PTR>(PropertyOf(window, name)));
}

// A copy of the template resource in task memory (SizeofResource bytes, either
// template form unchanged); null when it cannot be had, or when the template
// does not lie whole within the resource.
DLGTEMPLATE* CopyDialogTemplate(HMODULE module, HRSRC resource, const void* data, UINT templateId)
{
    const DWORD size = SizeofResource(module, resource);
    if (!DialogTemplateFits(data, size))
    {
        Log(L"CDialog template %u is damaged", templateId);
        return nullptr;
    }
    void* copy = CoTaskMemAlloc(size);
    if (copy)
        std::memcpy(copy, data, size);
    return static_cast<DLGTEMPLATE*>(copy);
}
} // namespace

CDialog::~CDialog()
{
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    // A window of another thread survives DestroyWindow: it must not reach
    // this object any more, nor stay among the open dialogs.
    if (m_hWnd && IsWindow(m_hWnd) && GetWindowLongPtrW(m_hWnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
    {
        SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
        RemovePropW(m_hWnd, kPropCWnd);
        m_hWnd = nullptr;
    }
    g_openDialogs.Remove(this);
    if (g_activeDialog == this)
        g_activeDialog = nullptr;
}

DLGTEMPLATE* CDialog::CopyTemplate(HMODULE* module)
{
    *module = nullptr;
    const UINT templateId = LOWORD(GetTemplateId());
    const HRSRC resource = FindResourceExInModules(RT_DIALOG, MAKEINTRESOURCEW(templateId), g_uiLangId, module);
    if (!resource)
        return nullptr;
    const BYTE* data = LockedResource(*module, resource);
    return data ? CopyDialogTemplate(*module, resource, data, templateId) : nullptr;
}

INT_PTR CDialog::DoModal(HWND parent, LPARAM initParam)
{
    m_initParam = initParam;
    HMODULE module = nullptr;
    const UniqueTaskMemory copy(CopyTemplate(&module));
    if (!copy)
        return 0;
    const LibraryActivation activation;
    if (!activation.IsActive())
        return -1;
    return DialogBoxIndirectParamW(module, static_cast<const DLGTEMPLATE*>(copy.Get()), parent, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

INT_PTR CDialog::DoModalIndirect(HWND parent, const DLGTEMPLATE* dialogTemplate, LPARAM initParam)
{
    m_initParam = initParam;
    const LibraryActivation activation;
    if (!dialogTemplate || !activation.IsActive())
        return -1;
    return DialogBoxIndirectParamW(g_primaryModule, dialogTemplate, parent, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

void CDialog::Create(HWND parent, LPARAM initParam)
{
    m_initParam = initParam;
    HMODULE module = nullptr;
    const UniqueTaskMemory copy(CopyTemplate(&module));
    if (!copy)
        return;
    const LibraryActivation activation;
    if (!activation.IsActive())
        return;
    m_hWnd = CreateDialogIndirectParamW(module, static_cast<const DLGTEMPLATE*>(copy.Get()), parent, DialogProc,
                                        reinterpret_cast<LPARAM>(this));
    if (!m_hWnd)
        Log(L"CDialog::Create failed with %d", GetLastError());
}

HWND CDialog::CreateIndirect(const DLGTEMPLATE* dialogTemplate, HWND parent, LPARAM initParam)
{
    m_initParam = initParam;
    const LibraryActivation activation;
    if (!dialogTemplate || !activation.IsActive())
        return nullptr;
    return CreateDialogIndirectParamW(g_primaryModule, dialogTemplate, parent, DialogProc,
                                      reinterpret_cast<LPARAM>(this));
}

BOOL CDialog::OnInitDialog(WPARAM, LPARAM)
{
    if (const UINT templateId = GetTemplateId())
    {
        SetProperty(kPropHelpID, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(templateId)));
        LocalizeDialog(static_cast<WORD>(templateId), m_hWnd, 0);
    }
    return TRUE;
}

void CDialog::OnPostInit()
{
    CenterWindow(m_hWnd);
}

HBRUSH CDialog::OnCtlColor(HDC dc, HWND control, int)
{
    if (!(GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_TRANSPARENT))
        return nullptr;
    SetBkMode(dc, TRANSPARENT);
    return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
}

UINT CDialog::GetHelpContext(UINT, bool*)
{
    return 0;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* dialog = nullptr;
    if (message == WM_INITDIALOG)
    {
        dialog = reinterpret_cast<CDialog*>(lParam);
        if (!dialog)
            return FALSE;
        dialog->m_hWnd = window;
        // Property handlers run here, before the object is reached through
        // the window: none of their exceptions may unwind into the dialog manager.
        CatchAtBoundary(L"CDialog::DialogProc", FALSE, [&] { return dialog->SetProperty(kPropCWnd, dialog); });
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(dialog));
        lParam = dialog->m_initParam;
    }
    else
    {
        dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    // Messages before WM_INITDIALOG and after WM_NCDESTROY reach no object.
    if (!dialog)
        return FALSE;

    // No exception may unwind into the dialog manager; the dialog still
    // leaves the open dialogs and its window when it goes.
    bool failed = true;
    const INT_PTR result = CatchAtBoundary(L"CDialog::DialogProc", INT_PTR{FALSE}, [&] {
        const INT_PTR answer = dialog->OnMessage(message, wParam, lParam);
        failed = false;
        return answer;
    });
    if (failed && message == WM_DESTROY)
        g_openDialogs.Remove(dialog);
    if (failed && message == WM_NCDESTROY)
    {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        RemovePropW(window, kPropCWnd);
        dialog->m_hWnd = nullptr;
    }
    return result;
}

INT_PTR CDialog::Stored(INT_PTR result)
{
    SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    return result;
}

INT_PTR CDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_INITDIALOG:
    {
        const size_t open = g_openDialogs.Add(this, m_hWnd);
        const BOOL result = OnInitDialog(wParam, lParam);
        OnPostInit();
        Log(L"CDialog added %s - %u active", GetWindowText().c_str(), static_cast<unsigned>(open));
        return Stored(result);
    }
    case WM_DESTROY:
        OnDestroyDialog();
        return Stored(0);
    case WM_NCDESTROY:
        Stored(0);
        OnNcDestroyDialog();
        return 0;
    case WM_ACTIVATE:
        OnActivateDialog(wParam);
        return Stored(OnActivate(HIWORD(wParam), reinterpret_cast<HWND>(lParam), LOWORD(wParam)));
    case WM_COMMAND:
        return Stored(OnCommand(wParam, lParam));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        if (const HBRUSH brush = OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam),
                                            static_cast<int>(message - WM_CTLCOLORMSGBOX)))
            return reinterpret_cast<INT_PTR>(brush);
        return Stored(0);
    case WM_NCPAINT:
        return FALSE;
    case WM_DRAWITEM:
    {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        CWnd* wrapper = item ? GetWrapper(item->hwndItem) : nullptr;
        if (wrapper && wrapper->OnDrawItem(item))
            return TRUE;
        return Stored(0);
    }
    case WM_NOTIFY:
        return OnNotifyMessage(wParam, lParam);
    case WM_HELP:
        if (OnHelp(m_hWnd, wParam, reinterpret_cast<const HELPINFO*>(lParam)))
            return TRUE;
        return Stored(0);
    case WM_GETD2DFACTORY:
        if (CWnd* parent = GetWrapper(GetParent(m_hWnd)))
        {
            if (const LRESULT answer = SendMessageW(parent->m_hWnd, message, wParam, lParam))
                return Stored(answer);
        }
        return Stored(WindowProc(message, wParam, lParam));
    case WM_GETDEFAULTIMAGE:
        return Stored(0);
    }
    return Stored(WindowProc(message, wParam, lParam));
}

INT_PTR CDialog::OnNotifyMessage(WPARAM wParam, LPARAM lParam)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return Stored(0);
    if (header->code == TTN_GETDISPINFOW)
        return OnToolTipGetDispInfo(*this, m_hWnd, wParam, reinterpret_cast<NMTTDISPINFOW*>(lParam));
    if (header->code == NM_CUSTOMDRAW)
    {
        CWnd* wrapper = GetWrapper(header->hwndFrom);
        if (!wrapper)
            return Stored(0);
        LRESULT result = 0;
        const BOOL handled = wrapper->OnCustomDraw(reinterpret_cast<NMCUSTOMDRAW*>(lParam), &result);
        Stored(result);
        return handled ? handled : result;
    }
    return Stored(OnNotify(wParam, lParam));
}

void CDialog::OnDestroyDialog()
{
    SetWindowIcons(m_hWnd, 0);
    const size_t open = g_openDialogs.Remove(this);
    // A dialog that goes is no longer the one last activated.
    if (g_activeDialog == this)
        g_activeDialog = nullptr;
    Log(L"CDialog removed %s - %u active", GetWindowText().c_str(), static_cast<unsigned>(open));
}

void CDialog::OnNcDestroyDialog()
{
    for (auto& [key, wrapper] : m_childWrappers)
        delete wrapper;
    m_childWrappers.clear();
    SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, 0);
    RemovePropW(m_hWnd, kPropCWnd);
    m_hWnd = nullptr;
}

void CDialog::OnActivateDialog(WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE)
    {
        Log(L"CDialog WM_ACTIVATE deactive %s",
            g_activeDialog ? g_activeDialog->GetWindowText().c_str() : L"NULL");
        g_activeDialog = nullptr;
        return;
    }
    g_activeDialog = this;
    Log(L"CDialog WM_ACTIVATE activate %s", GetWindowText().c_str());
}

BOOL CDialog::OnHelp(HWND dialog, WPARAM, const HELPINFO* helpInfo)
{
    if (!helpInfo)
        return FALSE;

    HWND root = dialog;
    while (const HWND parent = GetParent(root))
        root = parent;

    // The first child of the root that carries "HelpType" chooses the kind.
    bool online = false;
    for (HWND child = GetTopWindow(root); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        if (GetPropW(child, kPropHelpType))
        {
            online = GetPropW(child, kPropValue) != nullptr;
            break;
        }
    }

    POINT point = helpInfo->MousePos;
    MapWindowPoints(GetDesktopWindow(), dialog, &point, 1);
    const HWND pointed = RealChildWindowFromPoint(dialog, point);
    UINT controlId = pointed ? static_cast<UINT>(GetDlgCtrlID(pointed)) : 0;
    if (controlId == 0)
    {
        controlId = static_cast<UINT>(helpInfo->iCtrlId);
        const auto item = static_cast<HWND>(helpInfo->hItemHandle);
        if (controlId == 0 && item && item != dialog)
            controlId = static_cast<UINT>(GetDlgCtrlID(item));
    }

    const UINT helpId = FindHelpId(dialog, root, pointed, controlId);
    if (helpId == 0)
        return TRUE;
    if (online)
    {
        ShowOnlineHelp(dialog, helpId);
        return TRUE;
    }
    const std::wstring helpFile = HelpFilePath(GetInstallFolder());
    if (!helpFile.empty())
        ShowHelpFile(dialog, helpFile, helpId);
    return TRUE;
}

UINT CDialog::FindHelpId(HWND dialog, HWND root, HWND pointed, UINT controlId)
{
    CDialog* wrapper = DialogWrapper(dialog);
    if (!wrapper)
        return controlId;

    bool handled = false;
    UINT helpId = wrapper->GetHelpContext(controlId, &handled);
    if (!handled && (controlId == 0 || helpId == controlId))
    {
        UINT propertyId = PropertyValue(pointed, kPropHelpID);
        if (!PropertyOf(pointed, kPropHelpID))
            propertyId = PropertyValue(dialog, kPropHelpID);
        helpId = wrapper->GetHelpContext(propertyId, &handled);
    }

    // The root is the last window up the parent chain: only its wrapper is
    // left to ask.
    CDialog* above = helpId == 0 && root != dialog ? DialogWrapper(root) : nullptr;
    if (!above)
        return helpId;
    const UINT answer = above->GetHelpContext(GetTemplateId(), &handled);
    return handled ? answer : 0;
}
