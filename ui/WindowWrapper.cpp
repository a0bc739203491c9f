#include "ui/Controls.h"

#include <commctrl.h>

#include <cwchar>

#include "core/Strings.h"
#include "core/WindowsBoundary.h"
#include "resources/GdiObjectHolder.h"
#include "resources/TifImages.h"
#include "ui/ImageLists.h"
#include "ui/OverlayRecordCopies.h"
#include "ui/WindowMessages.h"
#include "ui/WindowProperties.h"

namespace
{
int SignedLow(LPARAM value) { return static_cast<short>(LOWORD(value)); }
int SignedHigh(LPARAM value) { return static_cast<short>(HIWORD(value)); }

ControlType ControlTypeOfClass(const wchar_t* className)
{
    const std::wstring name(className);
    if (_wcsicmp(className, L"button") == 0)
        return ControlButton;
    if (_wcsicmp(className, L"static") == 0)
        return ControlStatic;
    if (_wcsicmp(className, L"syslink") == 0)
        return ControlLink;
    // So ComboBoxEx32 counts as a combo box, and every rich edit as an edit.
    if (ContainsNoCase(name, L"combobox"))
        return ControlComboBox;
    if (ContainsNoCase(name, L"edit"))
        return ControlEdit;
    if (ContainsNoCase(name, L"tooltips_class32"))
        return ControlToolTip;
    return ControlOther;
}

void DeleteImage(HANDLE image)
{
    if (GetObjectType(image) == OBJ_BITMAP)
        DeleteObject(image);
    else
        DestroyIcon(static_cast<HICON>(image));
}
} // namespace

CWnd::CWnd()
{
    for (const wchar_t* overlay : kPropOverlays)
        m_propertyHandlers.emplace(overlay, &CWnd::FreeOldOverlayRecord);
    m_propertyHandlers.emplace(kPropImageList, &CWnd::FreeOldImageList);
}

CWnd::CWnd(HWND window) : CWnd()
{
    SubclassWindow(window);
}

CWnd::~CWnd()
{
    // The object is a plain CWnd by now: the window's last messages reach
    // only CWnd's handlers, and WM_NCDESTROY ends the subclassing.
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    // A window of another thread survives DestroyWindow; it must not keep a
    // pointer to this object.
    if (m_hWnd && IsWindow(m_hWnd) && GetPropW(m_hWnd, kPropCWnd) == this)
        EndSubclassing();
}

void CWnd::SubclassWindow(HWND window)
{
    if (!window || window == m_hWnd)
        return;
    // A second subclassing would make the saved procedure our own one, and
    // every message would loop back to this object.
    if (GetPropW(window, kPropCWnd))
        return;
    m_hWnd = window;
    SetProperty(kPropCWnd, this);
    m_prevWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassWndProc)));
}

CWnd* CWnd::GetWrapper(HWND window)
{
    if (!window)
        return nullptr;
    // A task dialog subclassed by its CTaskDialog keeps that object in "CWnd"
    // and its own procedure in "GPdefWndProc"; a wrapped window never has the latter.
    if (GetPropW(window, kPropGPdefWndProc))
        return nullptr;
    return static_cast<CWnd*>(GetPropW(window, kPropCWnd));
}

LRESULT CALLBACK CWnd::SubclassWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* wnd = static_cast<CWnd*>(GetPropW(window, kPropCWnd));
    if (!wnd)
        return DefWindowProcW(window, message, wParam, lParam);
    const LRESULT result = CatchAtBoundary(L"CWnd::SubclassWndProc", LRESULT{0},
                                           [&] { return wnd->WindowProc(message, wParam, lParam); });
    // The subclassing ends with the window even when the handling failed (the
    // property tells without touching a wrapper that may be gone by now).
    if (message == WM_NCDESTROY && GetPropW(window, kPropCWnd) == wnd)
        wnd->EndSubclassing();
    return result;
}

LRESULT CWnd::CallDefault(UINT message, WPARAM wParam, LPARAM lParam)
{
    return m_prevWndProc ? CallWindowProcW(m_prevWndProc, m_hWnd, message, wParam, lParam) : 0;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_LBUTTONDOWN:
        if (OnLButtonDown(static_cast<UINT>(wParam), SignedLow(lParam), SignedHigh(lParam)))
            return 0;
        break;
    case WM_LBUTTONUP:
        if (OnLButtonUp(static_cast<UINT>(wParam), SignedLow(lParam), SignedHigh(lParam)))
            return 0;
        break;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_COMMAND:
        if (OnCommand(wParam, lParam))
            return 0;
        break;
    case WM_GETDLGCODE:
        if (const LRESULT code = OnGetDlgCode(wParam, lParam))
            return code;
        break;
    case WM_PAINT:
        if (OnPaint())
            return 0;
        break;
    case WM_ERASEBKGND:
        if (const LRESULT erased = OnEraseBkgnd(reinterpret_cast<HDC>(wParam)))
            return erased;
        break;
    case WM_NOTIFY:
        OnNotify(wParam, lParam);
        break;
    case WM_DESTROY:
        OnDestroy();
        break;
    case WM_NCDESTROY:
    {
        const LRESULT result = CallDefault(message, wParam, lParam);
        EndSubclassing();
        return result;
    }
    case WM_GETD2DFACTORY:
    case WM_GETDEFAULTIMAGE:
        return SendToWrappedAncestor(message, wParam, lParam);
    case WM_SETIMAGEOPACITY:
        m_idleOpacity = static_cast<unsigned int>(wParam);
        return 1;
    case WM_UPDATEBUTTONIMAGE:
        RebuildImage(LOWORD(wParam));
        return 1;
    }
    return CallDefault(message, wParam, lParam);
}

void CWnd::EndSubclassing()
{
    if (m_theme)
    {
        CloseThemeData(m_theme);
        m_theme = nullptr;
    }
    RemoveProperty(kPropCWnd);
    if (m_prevWndProc)
    {
        SetWindowLongPtrW(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_prevWndProc));
        m_prevWndProc = nullptr;
    }
    m_hWnd = nullptr;
}

LRESULT CWnd::SendToWrappedAncestor(UINT message, WPARAM wParam, LPARAM lParam)
{
    for (HWND ancestor = GetParent(m_hWnd); ancestor; ancestor = GetParent(ancestor))
    {
        if (GetPropW(ancestor, kPropCWnd))
            return SendMessageW(ancestor, message, wParam, lParam);
    }
    return 0;
}

void CWnd::RebuildImage(UINT resourceId)
{
    const auto resource = static_cast<UINT32>(reinterpret_cast<UINT_PTR>(GetPropW(m_hWnd, kPropResourceID)));
    const auto update = reinterpret_cast<UpdateButtonImageFunction>(GetPropW(m_hWnd, kPropUpdateButtonImage));
    // The stored records, up to the first missing one.
    OverlayList records;
    for (const wchar_t* name : kPropOverlays)
    {
        const auto* record = static_cast<const OverlayRecord*>(GetPropW(m_hWnd, name));
        if (!record)
            break;
        records.push_back(record);
    }
    bool uses = update || resource == resourceId;
    for (const OverlayRecord* record : records)
        uses = uses || record->overlayResourceID == resourceId;
    if (!uses)
        return;

    if (update)
    {
        update(this);
        return;
    }
    m_rebuildingImage = true;
    LoadButtonImage(resource, records);
    m_rebuildingImage = false;
}

void CWnd::OnDestroy()
{
    // A window without a control id (a dialog) owns its icons.
    if (GetDlgCtrlID(m_hWnd) == 0)
        SetWindowIcons(m_hWnd, 0);
    if (HANDLE restore = GetPropW(m_hWnd, kPropFontRestore))
    {
        SendMessageW(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(restore), FALSE);
        // The control's own font goes with it, unless it is the one put back.
        HANDLE font = RemoveProperty(kPropFont);
        const WICD2D::GdiObjectHolder<HFONT> ownFont(font != restore ? static_cast<HFONT>(font) : nullptr);
        RemoveProperty(kPropFontRestore);
    }
    if (DrawsWithDirect2D())
        SetDrawBitmap(nullptr);
    // The control's bitmap was handed over with SetImage: it goes with the
    // control, whichever way the control showed it.
    SetImage(nullptr);
    m_d2dBitmap.Reset();
    m_renderTarget.Reset();
    for (const wchar_t* overlay : kPropOverlays)
        RemoveProperty(overlay);
    RemoveProperty(kPropImageList);
    if (const auto toolTip = static_cast<HWND>(GetPropW(m_hWnd, kPropToolTip)))
    {
        RemoveProperty(kPropToolTip);
        DestroyWindow(toolTip);
    }
}

BOOL CWnd::SetProperty(const wchar_t* name, HANDLE value)
{
    const auto [first, last] = m_propertyHandlers.equal_range(name);
    if (first == last)
        return SetPropW(m_hWnd, name, value);
    HANDLE old = GetPropW(m_hWnd, name);
    const BOOL set = SetPropW(m_hWnd, name, value);
    // A value that could not be replaced is still the property's: it must not be freed.
    if (set && old != value)
    {
        for (auto handler = first; handler != last; ++handler)
            handler->second(this, name, old, value);
    }
    return set;
}

HANDLE CWnd::RemoveProperty(const wchar_t* name)
{
    const auto [first, last] = m_propertyHandlers.equal_range(name);
    if (first == last)
        return RemovePropW(m_hWnd, name);
    HANDLE old = GetPropW(m_hWnd, name);
    HANDLE removed = RemovePropW(m_hWnd, name);
    if (old)
    {
        for (auto handler = first; handler != last; ++handler)
            handler->second(this, name, old, nullptr);
    }
    return removed;
}

void CWnd::FreeOldImageList(CWnd*, const wchar_t*, HANDLE oldValue, HANDLE newValue)
{
    if (!oldValue || oldValue == newValue)
        return;
    DestroyImageList(static_cast<HIMAGELIST>(oldValue));
}

void CWnd::FreeOldOverlayRecord(CWnd*, const wchar_t*, HANDLE oldValue, HANDLE newValue)
{
    if (oldValue && oldValue != newValue)
        FreeOverlayRecordCopy(static_cast<OverlayRecord*>(oldValue));
}

LONG CWnd::GetControlType(ControlType* type)
{
    if (type)
        *type = ControlOther;
    const LONG style = GetWindowLongW(m_hWnd, GWL_STYLE);
    wchar_t className[128] = {};
    GetClassNameW(m_hWnd, className, 128);
    if (type)
        *type = ControlTypeOfClass(className);
    return style;
}

void CWnd::SetImage(HANDLE image)
{
    ControlType type = ControlOther;
    GetControlType(&type);
    if (type != ControlButton && type != ControlStatic)
        return;
    const UINT setMessage = type == ControlButton ? BM_SETIMAGE : STM_SETIMAGE;
    if (!image)
        image = reinterpret_cast<HANDLE>(SendMessageW(m_hWnd, WM_GETDEFAULTIMAGE, 0, 0));
    HANDLE old = reinterpret_cast<HANDLE>(
        SendMessageW(m_hWnd, setMessage, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image)));
    if (type == ControlStatic)
    {
        // A static may keep a copy of its own instead of the bitmap it was given.
        HANDLE held = reinterpret_cast<HANDLE>(SendMessageW(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
        if (held != image)
        {
            const WICD2D::GdiObjectHolder<HBITMAP> given(static_cast<HBITMAP>(image));
            image = held;
        }
    }
    if (old && old != image)
        DeleteImage(old);
}

LRESULT CWnd::OnLButtonUp(UINT, int x, int y)
{
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    if (!PtInRect(&client, POINT{x, y}))
        return 0;
    HANDLE sound = GetPropW(m_hWnd, kPropSound);
    if (!sound)
        return 0;
    // An ownerless task dialog is no wrapper: its buttons ask nobody for the sound.
    CWnd* owner = GetWrapper(GetAncestor(m_hWnd, GA_ROOTOWNER));
    if (!owner)
        return 0;
    const auto wParam = reinterpret_cast<WPARAM>(sound);
    const auto lParam = reinterpret_cast<LPARAM>(m_hWnd);
    if (GetPropW(m_hWnd, kPropModifiedDefault))
        SendMessageW(owner->m_hWnd, WM_CLICKSOUND, wParam, lParam);
    else
        PostMessageW(owner->m_hWnd, WM_CLICKSOUND, wParam, lParam);
    return 0;
}

int CWnd::Reserved1(void*) { return 0; }
LRESULT CWnd::OnCommand(WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnGetDlgCode(WPARAM, LPARAM) { return 0; }
LRESULT CWnd::OnEraseBkgnd(HDC) { return 0; }
LRESULT CWnd::OnPaint() { return 0; }
LRESULT CWnd::OnActivate(BOOL, HWND, UINT) { return 0; }
LRESULT CWnd::OnLButtonDown(UINT, int, int) { return 0; }
LRESULT CWnd::OnNotify(WPARAM, LPARAM) { return 0; }
void CWnd::OnCaptureChanged(HWND) {}
void CWnd::SetDrawBitmap(IWICBitmapSource*) {}
BOOL CWnd::OnDrawItem(DRAWITEMSTRUCT*) { return FALSE; }
BOOL CWnd::OnToolTipText(UINT, std::wstring*, std::wstring*, UINT*, HICON*) { return TRUE; }
void CWnd::Reserved2(void*) {}
bool CWnd::DrawsWithDirect2D() { return false; }
int CWnd::Reserved3(void*) { return 0; }
