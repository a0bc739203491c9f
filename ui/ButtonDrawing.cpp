// The themed push-button drawing of a wrapped control: the parent's
// background, the visual-style face when it matters, the "WICBitmap" image
// drawn with Direct2D into the content box, the window text beside it, the
// UAC shield and the halo caption.
#include "ui/Controls.h"

#include <d2d1_1.h>
#include <d2d1effects.h>
#include <shellapi.h>
#include <vssym32.h>

#include <algorithm>

#include "core/Holders.h"
#include "core/Verify.h"
#include "resources/Direct2D.h"
#include "resources/GdiBitmaps.h"
#include "resources/GdiObjectHolder.h"
#include "resources/Icons.h"
#include "ui/ScreenDpi.h"
#include "ui/WindowMessages.h"
#include "ui/WindowProperties.h"

namespace
{
int ScaleX(int length) { return MulDiv(length, g_screenDpiX, 96); }
int ScaleY(int length) { return MulDiv(length, g_screenDpiY, 96); }

// The only EndDraw result acted on: the device resources must be made again.
constexpr HRESULT c_recreateTarget = static_cast<HRESULT>(D2DERR_RECREATE_TARGET);

// The eight one-pixel offsets of the halo, drawn before the caption itself.
constexpr POINT c_haloOffsets[] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// The push-button state of one drawing, first rule that holds.
int PushButtonState(HWND window, LONG style, ControlType type, UINT itemState)
{
    if (style & WS_DISABLED)
        return PBS_DISABLED;
    if ((itemState & CDIS_SELECTED) || GetPropW(window, kPropCheck) == reinterpret_cast<HANDLE>(2))
        return PBS_PRESSED;
    if (itemState & CDIS_HOT)
        return PBS_HOT;
    if (type == ControlButton && (style & BS_DEFPUSHBUTTON))
        return PBS_DEFAULTED;
    return PBS_NORMAL;
}

// The DrawText flags of the window text, from the control's alignment bits.
UINT TextFormatFlags(LONG style)
{
    UINT flags = (style & BS_MULTILINE) ? DT_WORDBREAK : 0;
    switch (style & BS_CENTER)
    {
    case BS_LEFT:
        break;
    case BS_RIGHT:
        flags |= DT_RIGHT;
        break;
    default:
        flags |= DT_CENTER;
    }
    switch (style & BS_VCENTER)
    {
    case BS_TOP:
        break;
    case BS_BOTTOM:
        flags |= DT_BOTTOM;
        break;
    default:
        flags |= DT_VCENTER;
    }
    return flags;
}

// The image rectangle: the largest box of the bitmap's aspect ratio that fits
// the shorter side of content, placed by the alignment bits and moved in by
// the border gaps. The window text always follows it.
RECT ImageRectangle(const RECT& content, D2D1_SIZE_U bitmap, LONG style)
{
    const LONG width = std::max(0L, content.right - content.left);
    const LONG height = std::max(0L, content.bottom - content.top);
    UINT64 boxWidth, boxHeight;
    if (width >= height)
    {
        boxHeight = static_cast<UINT64>(height);
        boxWidth = boxHeight * bitmap.width / bitmap.height;
    }
    else
    {
        boxWidth = static_cast<UINT64>(width);
        boxHeight = boxWidth * bitmap.height / bitmap.width;
    }
    // Left or right alignment (right: content.right - width, which is content.left)
    // puts the box at the start of its axis, like top or bottom; else it is centred.
    const LONG horizontal = style & BS_CENTER, vertical = style & BS_VCENTER;
    const LONG x = horizontal == BS_LEFT || horizontal == BS_RIGHT
                       ? content.left
                       : content.left + (width - static_cast<LONG>(boxWidth)) / 2;
    const LONG y = vertical == BS_TOP || vertical == BS_BOTTOM
                       ? content.top
                       : content.top + (height - static_cast<LONG>(boxHeight)) / 2;
    const int gapX = ScaleX(GetSystemMetrics(SM_CXBORDER));
    const int gapY = ScaleY(GetSystemMetrics(SM_CYBORDER));
    return {x + gapX, y + gapY, x + static_cast<LONG>(boxWidth) - gapX, y + static_cast<LONG>(boxHeight) - gapY};
}

D2D1_RECT_F ToRectF(const RECT& r)
{
    return D2D1::RectF(static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.right),
                       static_cast<float>(r.bottom));
}

// bitmap stretched into rect with linear interpolation, on the render target
// that DrawButtonImage bound. True when the device resources were made again.
bool DrawPlainBitmap(CWnd& wnd, ID2D1Bitmap* bitmap, const RECT& rect, float opacity)
{
    wnd.m_renderTarget->BeginDraw();
    wnd.m_renderTarget->DrawBitmap(bitmap, ToRectF(rect), opacity, D2D1_BITMAP_INTERPOLATION_MODE_LINEAR, nullptr);
    if (wnd.m_renderTarget->EndDraw() != c_recreateTarget)
        return false;
    wnd.CreateDeviceResources();
    return true;
}

// The control's image through a Scale effect, and a ColorMatrix effect for an
// opacity below 1, on the device context of the bound render target. False
// when the image is left to the plain path: no device context, no Scale
// effect, or a failed drawing. bound is cleared when the device resources
// were made again.
bool DrawWithEffects(CWnd& wnd, const RECT& image, float opacity, bool& bound)
{
    ComPtr<ID2D1DeviceContext> deviceContext;
    if (FAILED(wnd.m_renderTarget.As(deviceContext)))
        return false;
    HRESULT hr;
    ComPtr<ID2D1Effect> graph;
    if (FAILED(VERIFY(hr = deviceContext->CreateEffect(CLSID_D2D1Scale, &graph))))
        return false;
    graph->SetInput(0, wnd.m_d2dBitmap.Get(), TRUE);
    ID2D1Effect* drawnEffect = graph.Get();
    ComPtr<ID2D1Effect> effect;
    if (opacity < 1.0f && SUCCEEDED(VERIFY(hr = deviceContext->CreateEffect(CLSID_D2D1ColorMatrix, &effect))))
    {
        effect->SetInputEffect(0, graph.Get(), TRUE);
        // Identity, with alpha multiplied by the opacity.
        const D2D1_MATRIX_5X4_F fade =
            D2D1::Matrix5x4F(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, opacity, 0, 0, 0, 0);
        effect->SetValue(D2D1_COLORMATRIX_PROP_COLOR_MATRIX, fade);
        effect->SetValue(D2D1_COLORMATRIX_PROP_ALPHA_MODE, D2D1_COLORMATRIX_ALPHA_MODE_PREMULTIPLIED);
        drawnEffect = effect.Get();
    }
    ComPtr<ID2D1Image> output;
    drawnEffect->GetOutput(&output);
    const D2D1_SIZE_U bitmapSize = wnd.m_d2dBitmap->GetPixelSize();
    deviceContext->BeginDraw();
    // The bitmap is scaled to the image rectangle by the transform, for this drawing only.
    deviceContext->SetTransform(D2D1::Matrix3x2F(
        static_cast<float>(image.right - image.left) / static_cast<float>(bitmapSize.width), 0, 0,
        static_cast<float>(image.bottom - image.top) / static_cast<float>(bitmapSize.height),
        static_cast<float>(image.left), static_cast<float>(image.top)));
    deviceContext->DrawImage(output.Get(), nullptr, nullptr, D2D1_INTERPOLATION_MODE_HIGH_QUALITY_CUBIC,
                             D2D1_COMPOSITE_MODE_SOURCE_OVER);
    deviceContext->SetTransform(D2D1::Matrix3x2F::Identity());
    VERIFY(hr = deviceContext->EndDraw());
    if (hr == c_recreateTarget)
    {
        bound = false;
        hr = wnd.CreateDeviceResources();
    }
    return SUCCEEDED(hr);
}

// The halo caption: the text eight times in the tooltip background colour
// around t, then once in the DC's text colour.
void DrawHaloText(const CWnd& wnd, HDC dc, const RECT& t)
{
    const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_INFOBK));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const int length = static_cast<int>(wnd.m_haloText.size());
    for (const POINT& offset : c_haloOffsets)
    {
        RECT moved = t;
        OffsetRect(&moved, offset.x, offset.y);
        DrawTextW(dc, wnd.m_haloText.c_str(), length, &moved, wnd.m_drawTextFlags);
    }
    SetTextColor(dc, oldColor);
    RECT caption = t;
    DrawTextW(dc, wnd.m_haloText.c_str(), length, &caption, wnd.m_drawTextFlags);
    SetBkMode(dc, oldMode);
}

// A disabled control's caption: drawn over a copy of what lies beneath it,
// then blended back at the disabled alpha. The copy is t grown by the halo's
// pixel on every side, and the caption is drawn at its place within the copy.
void DrawDisabledHaloText(const CWnd& wnd, HDC dc, const RECT& t)
{
    const int width = t.right - t.left + 2;
    const int height = t.bottom - t.top + 2;
    const WICD2D::GdiObjectHolder<HBITMAP> dib(WICD2D::Create32bppDIB(width, height));
    if (!dib)
        return;
    const UniqueMemoryDC memoryDC(CreateCompatibleDC(dc));
    if (!memoryDC)
        return;
    const SelectObjectGuard selection(memoryDC.Get(), dib.Get());
    const int left = t.left - 1, top = t.top - 1;
    BitBlt(memoryDC.Get(), 0, 0, width, height, dc, left, top, SRCCOPY);
    RECT inCopy = t;
    OffsetRect(&inCopy, -left, -top);
    DrawHaloText(wnd, memoryDC.Get(), inCopy);
    const BLENDFUNCTION blend = {AC_SRC_OVER, 0, static_cast<BYTE>(wnd.m_disabledAlpha), 0};
    GdiAlphaBlend(dc, left, top, width, height, memoryDC.Get(), 0, 0, width, height, blend);
}

// The UAC shield at the bottom left of the content, on the render target that
// DrawButtonImage bound to the drawing's DC.
void DrawShield(CWnd& wnd, int state, const RECT& content)
{
    SHSTOCKICONINFO info = {};
    info.cbSize = sizeof(info);
    if (FAILED(SHGetStockIconInfo(SIID_SHIELD, SHGSI_ICON, &info)) || !info.hIcon)
        return;
    const UniqueHIcon icon(info.hIcon);
    const LONG left = content.left;
    const LONG height = content.bottom - content.top;
    const LONG side = 2 * (height - 2 * content.top) / 5;
    if (side <= 0)
        return;
    // s wide and s + L tall, with its bottom at the content's height.
    const RECT shield = {2 * left, height - side - left, 2 * left + side, height};
    ComPtr<IWICBitmapSource> image;
    if (FAILED(WICD2D::CreateWICBitmapFromHICON(icon.Get(), &image)) || !image)
        return;
    ComPtr<ID2D1Bitmap> bitmap;
    if (FAILED(WICD2D::CreateD2DBitmapFromWicBitmap(wnd.m_renderTarget.Get(), image.Get(), &bitmap, side,
                                                     side + left)))
        return;
    DrawPlainBitmap(wnd, bitmap.Get(), shield, state == PBS_DISABLED ? wnd.m_disabledAlpha / 255.0f : 1.0f);
}
} // namespace

BOOL CWnd::OnCustomDraw(NMCUSTOMDRAW* customDraw, LRESULT* result)
{
    ControlType type = ControlOther;
    const LONG style = GetControlType(&type);
    if (type == ControlOther)
        return FALSE;
    switch (customDraw->dwDrawStage)
    {
    case CDDS_PREERASE:
    case CDDS_POSTERASE:
        *result = (GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_TRANSPARENT) ? CDRF_SKIPDEFAULT | CDRF_NOTIFYITEMDRAW
                                                                             : CDRF_DODEFAULT;
        return TRUE;
    case CDDS_PREPAINT:
        break;
    default:
        *result = CDRF_DODEFAULT;
        return TRUE;
    }

    const HDC dc = customDraw->hdc;
    RECT rc = customDraw->rc;
    const int state = PushButtonState(m_hWnd, style, type, customDraw->uItemState);
    DrawThemeParentBackground(m_hWnd, dc, &rc);
    RECT content;
    if (m_theme)
    {
        if (m_alwaysDrawBackground || state == PBS_HOT || state == PBS_PRESSED ||
            (customDraw->uItemState & CDIS_FOCUS))
            DrawThemeBackground(m_theme, dc, BP_PUSHBUTTON, state, &rc, nullptr);
        if (FAILED(GetThemeBackgroundContentRect(m_theme, dc, BP_PUSHBUTTON, state, &rc, &content)))
            content = rc;
    }
    else
    {
        content = rc;
        InflateRect(&content, -ScaleX(GetSystemMetrics(SM_CXFOCUSBORDER)),
                    -ScaleY(GetSystemMetrics(SM_CYFOCUSBORDER)));
    }

    const bool shield = GetPropW(m_hWnd, kPropShield) != nullptr;
    if (DrawButtonImage(dc, m_theme, state, content, style) && shield)
        DrawShield(*this, state, content);

    if (!m_haloText.empty())
    {
        RECT t = rc;
        OffsetRect(&t, -GetSystemMetrics(SM_CXEDGE), 0);
        if (style & WS_DISABLED)
            DrawDisabledHaloText(*this, dc, t);
        else
            DrawHaloText(*this, dc, t);
    }
    *result = CDRF_SKIPDEFAULT;
    return TRUE;
}

bool CWnd::DrawButtonImage(HDC hDC, HTHEME theme, int state, const RECT& content, LONG style)
{
    if (!m_d2dBitmap)
        CreateDeviceResources();
    if (!m_d2dBitmap)
        return false;

    const UINT flags = TextFormatFlags(style);
    const D2D1_SIZE_U bitmapSize = m_d2dBitmap->GetPixelSize();
    RECT image = {};
    if (bitmapSize.width && bitmapSize.height)
        image = ImageRectangle(content, bitmapSize, style);

    const bool imageOnly = (style & (BS_BITMAP | BS_ICON)) && m_imageSet;
    const std::wstring text = imageOnly ? std::wstring() : GetWindowText();
    const int length = static_cast<int>(text.size());
    RECT extent = {};
    if (!text.empty())
    {
        // image.right is already a client position; the text starts content.left further on.
        RECT textRect = content;
        textRect.left = content.left + image.right + ScaleX(3);
        if (theme)
            GetThemeTextExtent(theme, hDC, BP_PUSHBUTTON, state, text.c_str(), length, flags, &textRect, &extent);
        else
        {
            SIZE size = {};
            GetTextExtentPoint32W(hDC, text.c_str(), length, &size);
            extent = {textRect.left, textRect.top, textRect.left + size.cx, textRect.top + size.cy};
        }
        if (flags & DT_VCENTER)
            OffsetRect(&extent, 0, ((textRect.bottom - textRect.top) - (extent.bottom - extent.top)) / 2);
    }

    float opacity = 1.0f;
    if (state != PBS_HOT && state != PBS_PRESSED && GetFocus() != m_hWnd)
        opacity = std::min(1.0f, static_cast<float>(m_idleOpacity) / 100.0f);
    if (theme && state == PBS_DISABLED)
        opacity = m_disabledAlpha / 255.0f;
    if (state == PBS_PRESSED)
    {
        OffsetRect(&image, ScaleX(1), ScaleY(1));
        OffsetRect(&extent, ScaleX(1), ScaleY(1));
    }

    RECT rWnd;
    GetClientRect(m_hWnd, &rWnd);
    bool bound = SUCCEEDED(VERIFY(m_renderTarget->BindDC(hDC, &rWnd)));
    // A content box too small for the border gaps gives an empty or inverted
    // rectangle, which would draw the image mirrored: it is left out like a
    // bitmap without pixels.
    if (bound && image.right > image.left && image.bottom > image.top)
    {
        const bool drawn = DrawWithEffects(*this, image, opacity, bound);
        if (!drawn && m_renderTarget && m_d2dBitmap && DrawPlainBitmap(*this, m_d2dBitmap.Get(), image, opacity))
            bound = false;
    }

    if (!text.empty())
    {
        if (theme)
            DrawThemeText(theme, hDC, BP_PUSHBUTTON, state, text.c_str(), length, flags, 0, &extent);
        else
            TextOutW(hDC, extent.left, extent.top, text.c_str(), length);
    }
    return bound;
}

HRESULT CWnd::CreateDeviceResources()
{
    m_d2dBitmap.Reset();
    m_renderTarget.Reset();
    // The factory is the window's: borrowed, no reference taken.
    ID2D1Factory* d2dFactory = nullptr;
    SendMessageW(m_hWnd, WM_GETD2DFACTORY, 0, reinterpret_cast<LPARAM>(&d2dFactory));
    if (!d2dFactory)
        return S_FALSE; // nothing to draw with, and nothing failed
    const HRESULT hr = WICD2D::CreateDCRenderTarget(d2dFactory, &m_renderTarget);
    if (FAILED(hr))
        return hr;
    // The property keeps its own reference; this one lasts for the call.
    const ComPtr<IWICBitmapSource> image(static_cast<IWICBitmapSource*>(GetPropW(m_hWnd, kPropWICBitmap)));
    if (!image)
        return hr;
    return WICD2D::CreateD2DBitmapFromWicBitmap(m_renderTarget.Get(), image.Get(), &m_d2dBitmap);
}
