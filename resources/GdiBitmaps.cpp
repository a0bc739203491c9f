/*
 * Makes 32-bit DIB sections and fills them, either by blending an existing GDI bitmap onto a
 * square canvas or by copying converted WIC pixels. Both fillers take their canvas from
 * Create32bppDIB, whose size check also covers the byte counts computed later. A GdiObjectHolder
 * owns the canvas until Detach passes it to the caller.
 */
#include "resources/GdiBitmaps.h"

#include <algorithm>
#include <climits>

#include "core/ComPtr.h"
#include "core/Holders.h"
#include "core/Verify.h"
#include "resources/GdiObjectHolder.h"
#include "resources/PixelConversions.h"

namespace WICD2D
{
// Dividing INT_MAX, rather than multiplying the sides, keeps the test itself from overflowing: at
// height 1000 the widest accepted bitmap is 536870 pixels.
HBITMAP Create32bppDIB(int width, int height, void** bits)
{
    // The byte count of the rows must fit the UINT sizes that WIC copies with.
    if (width <= 0 || height <= 0 || width > INT_MAX / 4 / height)
        return nullptr;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // rows run top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (dib && bits)
        *bits = pixels;
    return dib;
}

HBITMAP MakeSquareBitmap(HBITMAP bitmap)
{
    BITMAP description = {};
    if (!GetObjectW(bitmap, sizeof description, &description))
        return nullptr;
    const int width = description.bmWidth;
    const int height = description.bmHeight;
    if (width == height)
        return bitmap;
    const int side = std::max(width, height);
    // The new DIB is all zero, so the margins around the drawn bitmap are already transparent.
    GdiObjectHolder square(Create32bppDIB(side, side));
    if (!square)
        return nullptr;
    // Consumed from here on, whatever the blend does. Declared before the
    // device contexts, it is deleted after their selections are undone.
    const GdiObjectHolder input(bitmap);
    UniqueMemoryDC sourceDC(CreateCompatibleDC(nullptr));
    UniqueMemoryDC squareDC(CreateCompatibleDC(nullptr));
    if (!sourceDC || !squareDC)
        return square.Detach();
    SelectObjectGuard selectSource(sourceDC.Get(), input.Get());
    SelectObjectGuard selectSquare(squareDC.Get(), square.Get());
    if (selectSource && selectSquare)
    {
        // Only a 32-bit source has an alpha byte to blend by, and AC_SRC_ALPHA takes its colours
        // as premultiplied; other depths are drawn opaque.
        const BLENDFUNCTION blend = {
            AC_SRC_OVER, 0, 255, static_cast<BYTE>(description.bmBitsPixel == 32 ? AC_SRC_ALPHA : 0)};
        // A 100 x 61 bitmap gets side 100 and offsets 0 and 19, so the odd spare row falls below
        // it.
        GdiAlphaBlend(squareDC.Get(), (side - width) / 2, (side - height) / 2, width, height, sourceDC.Get(), 0,
                      0, width, height, blend);
    }
    return square.Detach();
}

HBITMAP CreateHBITMAPFromWICBitmap(IWICBitmapSource* pBitmap, bool preMultiply)
{
    if (!pBitmap)
        return nullptr;
    HRESULT hr;
    ComPtr<IWICBitmapSource> bitmapOut;
    VERIFY(hr = ConvertToPBGRA(pBitmap, preMultiply, bitmapOut.Put()));
    if (FAILED(hr))
        return nullptr;
    UINT width = 0, height = 0;
    if (FAILED(bitmapOut->GetSize(&width, &height)) || width > INT_MAX || height > INT_MAX)
        return nullptr;
    void* pvBits = nullptr;
    GdiObjectHolder dib(Create32bppDIB(static_cast<int>(width), static_cast<int>(height), &pvBits));
    if (!dib)
        return nullptr;
    // Neither product can wrap, because Create32bppDIB has already refused sizes of more than
    // INT_MAX bytes.
    const UINT stride = width * 4;
    VERIFY(hr = bitmapOut->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(pvBits)));
    return dib.Detach();
}
} // namespace WICD2D
