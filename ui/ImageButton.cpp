#include "ui/Controls.h"

#include "core/Clock.h"
#include "resources/PixelConversions.h"
#include "ui/WindowProperties.h"

bool g_injectingClick = false;
uint64_t g_lastRightButtonDown = 0;

CImageButton::CImageButton(HWND window) : CWnd(window)
{
    // Only a window this wrapper took over gets a theme: it is closed when the window goes.
    if (m_hWnd == window && window && IsAppThemed() && IsThemeActive())
        m_theme = OpenThemeData(window, L"BUTTON");
}

// Deleted while its window lives on, the wrapper is a plain CWnd by the
// window's WM_DESTROY: the reference in "WICBitmap" is dropped here.
CImageButton::~CImageButton()
{
    if (m_hWnd && IsWindow(m_hWnd))
        SetDrawBitmap(nullptr);
}

bool CImageButton::DrawsWithDirect2D() { return true; }

LRESULT CImageButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_RBUTTONDOWN:
        OnRightButtonDown();
        break;
    case WM_CONTEXTMENU:
        OnContextMenu(wParam, lParam);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        NotifyDoubleClick();
        break;
    case BM_SETIMAGE:
        OnSetImage(lParam);
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// A right press becomes a left press, or, soon after another right press, a
// right double click.
void CImageButton::OnRightButtonDown()
{
    g_injectingClick = true;
    const uint64_t now = GetMilliseconds();
    if (g_lastRightButtonDown)
    {
        const uint64_t elapsed = now - g_lastRightButtonDown;
        g_lastRightButtonDown = 0;
        if (elapsed < GetDoubleClickTime())
        {
            SendMessageW(m_hWnd, WM_RBUTTONDBLCLK, 0, 0);
            return;
        }
    }
    g_lastRightButtonDown = now;
    SendLeftButtonInput(true);
}

// The system asks for the context menu at the right release: that becomes the left release.
void CImageButton::OnContextMenu(WPARAM wParam, LPARAM lParam)
{
    const POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT window = {};
    GetWindowRect(m_hWnd, &window);
    if (PtInRect(&window, point) && reinterpret_cast<HWND>(wParam) == m_hWnd && !g_injectingClick)
    {
        g_injectingClick = true;
        SendLeftButtonInput(true);
    }
    SendLeftButtonInput(false);
    g_injectingClick = false;
}

void CImageButton::NotifyDoubleClick()
{
    CWnd* parent = GetWrapper(GetParent(m_hWnd));
    if (!parent)
        return;
    NMHDR header = {};
    header.hwndFrom = m_hWnd;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(m_hWnd));
    header.code = BN_DOUBLECLICKED;
    SendMessageW(parent->m_hWnd, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

void CImageButton::OnSetImage(LPARAM image)
{
    m_imageSet = true;
    if (m_onSetImage)
    {
        if (image)
            m_onSetImage(this);
        else
            SetWindowTextW(m_hWnd, nullptr);
    }
    ControlType type = ControlOther;
    LONG style = GetControlType(&type);
    const bool imageOnly = style & (BS_ICON | BS_BITMAP);
    if (type == ControlButton)
    {
        style &= ~(BS_ICON | BS_BITMAP);
        if (imageOnly)
            style |= BS_BITMAP;
        SetWindowLongW(m_hWnd, GWL_STYLE, style);
    }
    else if (type == ControlStatic)
    {
        style = (style & ~0xF) | (imageOnly ? SS_BITMAP : 0);
        SetWindowLongW(m_hWnd, GWL_STYLE, style);
    }
}

void CImageButton::SendLeftButtonInput(bool down)
{
    CWnd* parent = GetWrapper(GetParent(m_hWnd));
    if (!parent)
        return;
    SetActiveWindow(parent->m_hWnd);
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    SendInput(1, &input, sizeof(input));
}

void CImageButton::SetDrawBitmap(IWICBitmapSource* bitmap)
{
    auto* old = static_cast<IWICBitmapSource*>(GetPropW(m_hWnd, kPropWICBitmap));
    if (old == bitmap)
        return;
    ComPtr<IWICBitmapSource> used(bitmap);
    if (bitmap)
    {
        ComPtr<IWICBitmapSource> copy;
        if (SUCCEEDED(WICD2D::CollapseBitmap(bitmap, &copy)) && copy)
            used = copy;
    }
    // The property holds one reference of its own.
    if (SetProperty(kPropWICBitmap, used.Get()))
    {
        used.Detach();
        if (old)
            old->Release();
    }
    m_d2dBitmap.Reset();
    InvalidateRect(m_hWnd, nullptr, FALSE);
}
