#pragma once
// What the push-button drawing tests and benchmark share: a wrapped top-level
// window that supplies a real Direct2D factory (or none) and routes each
// NM_CUSTOMDRAW to the notifying control's wrapper, as a dialog does; real
// push buttons made under the library's common-controls 6 context; and
// canvases that a drawing is read back from.
#include <windows.h>
#include <commctrl.h>
#include <d2d1.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ComPtr.h"
#include "core/Holders.h"
#include "core/LibraryActivation.h"
#include "resources/GdiBitmaps.h"
#include "resources/GdiObjectHolder.h"
#include "ui/Controls.h"
#include "ui/WindowMessages.h"

namespace ButtonTest
{
// The parent's background: pure green, which neither the image (pure red) nor
// a button face nor the halo colours share.
inline constexpr COLORREF c_parentColor = RGB(0, 255, 0);

// One pixel in memory order (blue, green, red, alpha).
struct Pixel
{
    BYTE b, g, r, a;
    bool IsParent() const { return r == 0 && g == 255 && b == 0; }
    bool IsImage() const { return r > 200 && g < 60 && b < 60; }
};

// A top-down 32-bit DIB selected into a memory DC, filled with one colour.
class Canvas
{
public:
    Canvas(int width, int height, COLORREF fill = RGB(255, 0, 255))
        : m_width(width), m_height(height), m_bitmap(WICD2D::Create32bppDIB(width, height, &m_bits)),
          m_dc(CreateCompatibleDC(nullptr)), m_selection(m_dc.Get(), m_bitmap.Get())
    {
        const WICD2D::GdiObjectHolder<HBRUSH> brush(CreateSolidBrush(fill));
        const RECT all = {0, 0, width, height};
        FillRect(m_dc.Get(), &all, brush.Get());
    }

    HDC Dc() const { return m_dc.Get(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Pixel At(int x, int y) const
    {
        GdiFlush();
        return static_cast<const Pixel*>(m_bits)[y * m_width + x];
    }
    // The smallest rectangle holding every pixel that passes test; empty when none does.
    template <class Test>
    RECT Bounds(Test test) const
    {
        RECT bounds = {m_width, m_height, 0, 0};
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                if (test(At(x, y)))
                    bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                              std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
        return bounds.right ? bounds : RECT{};
    }

private:
    int m_width, m_height;
    void* m_bits = nullptr;
    WICD2D::GdiObjectHolder<HBITMAP> m_bitmap;
    UniqueMemoryDC m_dc;
    SelectObjectGuard m_selection; // ends before the DC and the bitmap go
};

// The test's dialog: a wrapped top-level window painted c_parentColor.
class CTestParent : public CWnd
{
public:
    // factory (borrowed, may be null) is what WM_GETD2DFACTORY answers.
    explicit CTestParent(ID2D1Factory* factory) : m_factory(factory)
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"GlintButtonTestParent";
        windowClass.hbrBackground = CreateSolidBrush(c_parentColor);
        if (!RegisterClassW(&windowClass))
            DeleteObject(windowClass.hbrBackground);
        SubclassWindow(CreateWindowExW(0, windowClass.lpszClassName, L"Buttons", WS_OVERLAPPEDWINDOW,
                                       0, 0, 600, 400, nullptr, nullptr, nullptr, nullptr));
    }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GETD2DFACTORY && m_factory)
        {
            *reinterpret_cast<ID2D1Factory**>(lParam) = m_factory;
            return 1;
        }
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == NM_CUSTOMDRAW)
        {
            auto* customDraw = reinterpret_cast<NMCUSTOMDRAW*>(lParam);
            LRESULT result = 0;
            CWnd* wrapper = GetWrapper(customDraw->hdr.hwndFrom);
            const bool handled = wrapper && wrapper->OnCustomDraw(customDraw, &result);
            m_answers.push_back({customDraw->dwDrawStage, handled ? result : -1});
            if (handled)
                return result;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    // A push button made under the library's activation context, so that it
    // is a common-controls 6 button that sends NM_CUSTOMDRAW. themed false
    // takes its visual style away before a wrapper opens it.
    HWND AddButton(const wchar_t* text, LONG style, int width, int height, bool themed, DWORD exStyle = 0)
    {
        const LibraryActivation activation;
        const HWND button = CreateWindowExW(exStyle, L"Button", text, WS_CHILD | WS_VISIBLE | style, 10, 10,
                                            width, height, m_hWnd, reinterpret_cast<HMENU>(100), nullptr, nullptr);
        if (button && !themed)
            SetWindowTheme(button, L" ", L" ");
        return button;
    }

    struct Answer
    {
        DWORD stage;
        LRESULT result; // -1: not handled
    };
    std::vector<Answer> m_answers;

private:
    ID2D1Factory* m_factory;
};

// The content box within a wrapped button's client area, as margins on each
// side: the visual style's content rectangle, or the focus border without a style.
inline RECT Margins(const CWnd& button)
{
    if (!button.m_theme)
        return {GetSystemMetrics(SM_CXFOCUSBORDER), GetSystemMetrics(SM_CYFOCUSBORDER),
                GetSystemMetrics(SM_CXFOCUSBORDER), GetSystemMetrics(SM_CYFOCUSBORDER)};
    const RECT outer = {0, 0, 200, 200};
    RECT content = outer;
    const WindowDC dc(button.m_hWnd);
    GetThemeBackgroundContentRect(button.m_theme, dc.Get(), BP_PUSHBUTTON, PBS_NORMAL, &outer, &content);
    return {content.left, content.top, outer.right - content.right, outer.bottom - content.bottom};
}

// The button's client area as the control paints it for WM_PRINTCLIENT, with
// its custom-draw notifications going to its parent.
inline std::unique_ptr<Canvas> PrintClient(HWND button)
{
    RECT client;
    GetClientRect(button, &client);
    auto canvas = std::make_unique<Canvas>(client.right, client.bottom);
    SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas->Dc()), PRF_CLIENT);
    return canvas;
}

// One pre-paint notification with the given item state, handed to the
// control's wrapper directly, drawn into a canvas of the client's size.
inline std::unique_ptr<Canvas> PrePaint(CWnd& wrapper, UINT itemState, LRESULT* answer = nullptr)
{
    RECT client;
    GetClientRect(wrapper.m_hWnd, &client);
    auto canvas = std::make_unique<Canvas>(std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
    NMCUSTOMDRAW customDraw = {};
    customDraw.hdr = {wrapper.m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID(wrapper.m_hWnd)), NM_CUSTOMDRAW};
    customDraw.dwDrawStage = CDDS_PREPAINT;
    customDraw.hdc = canvas->Dc();
    customDraw.rc = client;
    customDraw.uItemState = itemState;
    LRESULT result = 0;
    wrapper.OnCustomDraw(&customDraw, &result);
    if (answer)
        *answer = result;
    return canvas;
}
} // namespace ButtonTest
