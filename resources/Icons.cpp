/*
 * Converts between icons, WIC images and DIBs. Towards an icon, the source is scaled if needed,
 * converted to BGRA and copied into a DIB, whose alpha bytes then give the mask;
 * CreateIconIndirect joins the two planes. The other way, an icon is either drawn into a fresh DIB
 * through a memory device context or read by WIC and converted to premultiplied pixels.
 */
#include "resources/Icons.h"

#include <memory>
#include <new>

#include "core/ComPtr.h"
#include "core/Holders.h"
#include "core/Verify.h"
#include "resources/GdiBitmaps.h"
#include "resources/GdiObjectHolder.h"
#include "resources/ImagingFactory.h"
#include "resources/LoadFlags.h"
#include "resources/PixelConversions.h"

namespace WICD2D
{
namespace
{
// The 1-bit mask plane of an icon from the alpha bytes of its 32-bit pixels:
// rows rounded up to whole 16-bit words, most significant bit first, 1 (transparent)
// for alpha below 128. Null when there is no memory for it: nothing here throws.
std::unique_ptr<BYTE[]> MaskFromAlpha(const BYTE* pixels, int width, int height)
{
    // CreateBitmap expects word-aligned rows: 17 pixels need 3 bytes but take (17 + 15) / 16 * 2 =
    // 4.
    const int maskStride = (width + 15) / 16 * 2;
    std::unique_ptr<BYTE[]> mask(new (std::nothrow) BYTE[static_cast<size_t>(maskStride) * height]());
    if (!mask)
        return mask;
    for (int y = 0; y < height; ++y)
    {
        // Alpha is the fourth byte of each pixel. A transparent pixel at x = 10 sets bit 0x80 >> 2
        // = 0x20 in byte 1 of its mask row.
        const BYTE* row = pixels + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x)
            if (row[x * 4 + 3] < 0x80)
                mask[static_cast<size_t>(y) * maskStride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    }
    return mask;
}
} // namespace

HICON CreateIconFromWICBitmap(IWICBitmapSource* source, int sizeX, int sizeY)
{
    if (!source)
        return nullptr;
    UINT width = 0, height = 0;
    if (FAILED(source->GetSize(&width, &height)))
        return nullptr;
    // Each side is defaulted on its own, so giving only one of them does not keep the aspect
    // ratio.
    if (sizeX == 0)
        sizeX = static_cast<int>(width);
    if (sizeY == 0)
        sizeY = static_cast<int>(height);
    // Also stops negative requests and source sides above INT_MAX, which the casts turn negative.
    if (sizeX <= 0 || sizeY <= 0)
        return nullptr;

    HRESULT hr;
    ComPtr<IWICBitmapSource> bitmapSource(source);
    if (sizeX != static_cast<int>(width) || sizeY != static_cast<int>(height))
    {
        ComPtr<IWICBitmapScaler> scaler;
        VERIFY(hr = GetWICImagingFactory()->CreateBitmapScaler(scaler.Put()));
        if (FAILED(hr))
            return nullptr;
        // One shrinking side is enough to count as reducing: 32 x 32 to 16 x 48 does.
        const bool reducing = sizeX < static_cast<int>(width) || sizeY < static_cast<int>(height);
        VERIFY(hr = scaler->Initialize(bitmapSource.Get(), sizeX, sizeY,
                                       WICBitmapInterpolationModeFromFlags(0, reducing)));
        if (FAILED(hr) || FAILED(scaler.As(bitmapSource)))
            return nullptr;
    }
    ComPtr<IWICBitmapSource> bitmapBGRA;
    // The target has straight alpha, and its byte order is that of the DIB, so the rows can be
    // copied in unchanged.
    VERIFY(hr = WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, bitmapSource.Get(), bitmapBGRA.Put()));
    if (FAILED(hr))
        return nullptr;

    void* bits = nullptr;
    GdiObjectHolder colour(Create32bppDIB(sizeX, sizeY, &bits));
    if (!colour)
        return nullptr;
    const UINT stride = static_cast<UINT>(sizeX) * 4;
    VERIFY_MSG(L"CopyPixels failed",
               hr = bitmapBGRA->CopyPixels(nullptr, stride, stride * sizeY, static_cast<BYTE*>(bits)));
    if (FAILED(hr))
        return nullptr;

    // Must follow the pixel copy, since it reads alpha back from the DIB. The DIB's rows have no
    // padding, which is what MaskFromAlpha assumes when it steps by width * 4.
    const std::unique_ptr<BYTE[]> maskBits = MaskFromAlpha(static_cast<const BYTE*>(bits), sizeX, sizeY);
    if (!maskBits)
        return nullptr;
    GdiObjectHolder mask(CreateBitmap(sizeX, sizeY, 1, 1, maskBits.get()));
    if (!mask)
        return nullptr;
    // The icon keeps copies of both bitmaps; the holders delete these.
    ICONINFO info = {TRUE, 0, 0, mask.Get(), colour.Get()};
    return CreateIconIndirect(&info);
}

HBITMAP IconToBitmap(HICON hIcon)
{
    // GetIconInfo creates new bitmaps that its caller has to delete, so holders take both before
    // anything else can return.
    ICONINFO info = {};
    if (!GetIconInfo(hIcon, &info))
        return nullptr;
    // If neither plane can be described, these stay 0 and Create32bppDIB returns null, which ends
    // the call. For a black-and-white icon, a 32 x 64 mask gives 32 x 32.
    int width = 0, height = 0;
    {
        GdiObjectHolder colour(info.hbmColor);
        GdiObjectHolder mask(info.hbmMask);
        BITMAP description = {};
        if (colour)
        {
            if (GetObjectW(colour.Get(), sizeof description, &description))
                width = description.bmWidth, height = description.bmHeight;
        }
        // A black-and-white icon's mask holds the AND and XOR halves one above the other.
        else if (mask && GetObjectW(mask.Get(), sizeof description, &description))
            width = description.bmWidth, height = description.bmHeight / 2;
    }

    UniqueMemoryDC dc(CreateCompatibleDC(nullptr));
    if (!dc)
        return nullptr;
    GdiObjectHolder dib(Create32bppDIB(width, height));
    if (!dib)
        return nullptr;
    {
        // The guard's scope closes before Detach, so the DIB is no longer selected into dc when
        // the caller receives it.
        SelectObjectGuard select(dc.Get(), dib.Get());
        const int previousMode = SetStretchBltMode(dc.Get(), HALFTONE);
        // HALFTONE needs the brush origin set after the mode.
        SetBrushOrgEx(dc.Get(), 0, 0, nullptr);
        // DI_IMAGE draws without the mask, so pixels that the mask would hide are drawn too.
        DrawIconEx(dc.Get(), 0, 0, hIcon, width, height, 0, nullptr, DI_IMAGE);
        // Zero means that the mode was never changed, so there is nothing to restore.
        if (previousMode)
            SetStretchBltMode(dc.Get(), previousMode);
    }
    return dib.Detach();
}

// The result can be non-null beside a failure code, so a caller has to release it whatever the
// HRESULT says.
HRESULT CreateWICBitmapFromHICON(HICON hIcon, IWICBitmapSource** result)
{
    HRESULT hr;
    ComPtr<IWICBitmap> bm;
    ComPtr<IWICBitmapSource> out;
    VERIFY(hr = GetWICImagingFactory()->CreateBitmapFromHICON(hIcon, bm.Put()));
    if (SUCCEEDED(hr))
        hr = bm.As(out);
    if (SUCCEEDED(hr))
    {
        // Conversion goes into a separate pointer so that a failure leaves the unconverted bitmap
        // in out, while hr still reports the error.
        ComPtr<IWICBitmapSource> converted;
        VERIFY(hr = ConvertToPBGRA(out.Get(), true, converted.Put()));
        if (SUCCEEDED(hr))
            out = converted;
    }
    *result = out.Detach();
    return hr;
}
} // namespace WICD2D
