#include "resources/PixelConversions.h"

#include "core/ComPtr.h"
#include "core/Verify.h"
#include "resources/HandOut.h"
#include "resources/ImagingFactory.h"

namespace WICD2D
{
namespace
{
// The premultiplied WIC pixel formats; the fourth has no published name.
constexpr GUID c_premultipliedFormats[] = {
    {0x6FDDC324, 0x4E03, 0x4BFE, {0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x10}}, // 32bppPBGRA
    {0x3CC4A650, 0xA527, 0x4D37, {0xA9, 0x16, 0x31, 0x42, 0xC7, 0xEB, 0xED, 0xBA}}, // 32bppPRGBA
    {0x8C518E8E, 0xA4EC, 0x468B, {0xAE, 0x70, 0xC9, 0xA3, 0x5A, 0x9C, 0x55, 0x30}}, // 64bppPBGRA
    {0x356DE33C, 0x54D2, 0x4A23, {0xBB, 0x04, 0x9B, 0x7B, 0xF9, 0xB1, 0xD4, 0x2D}},
    {0x6FDDC324, 0x4E03, 0x4BFE, {0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x17}}, // 64bppPRGBA
    {0x6FDDC324, 0x4E03, 0x4BFE, {0xB1, 0x85, 0x3D, 0x77, 0x76, 0x8D, 0xC9, 0x1A}}, // 128bppPRGBAFloat
    {0x58AD26C2, 0xC623, 0x4D9D, {0xB3, 0x20, 0x38, 0x7E, 0x49, 0xF8, 0xC4, 0x42}}, // 64bppPRGBAHalf
};

// Reads all of source into a new 32bppPBGRA memory bitmap.
HRESULT CopyToPBGRABitmap(IWICImagingFactory* factory, IWICBitmapSource* source, IWICBitmapSource** result)
{
    HRESULT hr;
    UINT width = 0, height = 0;
    VERIFY_RETURN(hr = source->GetSize(&width, &height));
    ComPtr<IWICBitmap> bitmap;
    VERIFY_RETURN(hr = factory->CreateBitmap(width, height, GUID_WICPixelFormat32bppPBGRA,
                                             WICBitmapCacheOnDemand, bitmap.Put()));
    const WICRect rect = {0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    {
        ComPtr<IWICBitmapLock> lock;
        VERIFY_RETURN(hr = bitmap->Lock(&rect, WICBitmapLockWrite, lock.Put()));
        UINT stride = 0;
        VERIFY_RETURN(hr = lock->GetStride(&stride));
        UINT size = 0;
        BYTE* data = nullptr;
        VERIFY_RETURN(hr = lock->GetDataPointer(&size, &data));
        VERIFY_RETURN(hr = source->CopyPixels(&rect, stride, size, data));
    }
    return HandOutAsSource(bitmap, result);
}
} // namespace

bool IsPremultipliedFormat(GUID format)
{
    for (const GUID& premultiplied : c_premultipliedFormats)
        if (IsEqualGUID(format, premultiplied))
            return true;
    return false;
}

HRESULT ConvertToWICFormat(IWICBitmapSource* pBitmap, GUID dstFormat, IWICBitmapSource** result)
{
    HRESULT hr;
    WICPixelFormatGUID srcFormat;
    VERIFY_RETURN(hr = pBitmap->GetPixelFormat(&srcFormat));
    if (IsEqualGUID(srcFormat, dstFormat))
    {
        HandOutSame(pBitmap, result);
        return S_OK;
    }
    ComPtr<IWICFormatConverter> pFormatConverter;
    VERIFY_RETURN(hr = GetWICImagingFactory()->CreateFormatConverter(pFormatConverter.Put()));
    BOOL canConvert = FALSE;
    VERIFY(hr = pFormatConverter->CanConvert(srcFormat, dstFormat, &canConvert));
    if (FAILED(hr) || !canConvert)
        return hr;
    VERIFY_RETURN(hr = pFormatConverter->Initialize(pBitmap, dstFormat, WICBitmapDitherTypeNone, nullptr, 0.0,
                                                    WICBitmapPaletteTypeCustom));
    return HandOutAsSource(pFormatConverter, result);
}

HRESULT ConvertToPBGRA(IWICBitmapSource* pBitmapSource, bool preMultiply, IWICBitmapSource** result)
{
    HRESULT hr;
    WICPixelFormatGUID srcFormat;
    VERIFY_RETURN(hr = pBitmapSource->GetPixelFormat(&srcFormat));
    const bool sourceIsPBGRA = IsEqualGUID(srcFormat, GUID_WICPixelFormat32bppPBGRA);
    const GUID& tmpFormat = (preMultiply || IsPremultipliedFormat(srcFormat)) ? GUID_WICPixelFormat32bppPBGRA
                                                                              : GUID_WICPixelFormat32bppBGRA;
    const bool needsConversion = !sourceIsPBGRA && !IsEqualGUID(srcFormat, tmpFormat);
    // Without premultiplication a source already in its target format is
    // handed out itself: no pixels are copied on this path.
    if (!preMultiply && !needsConversion)
    {
        HandOutSame(pBitmapSource, result);
        return hr;
    }

    // Held for the length of the call.
    const ComPtr<IWICImagingFactory> factory(GetWICImagingFactory());
    ComPtr<IWICBitmapSource> source(pBitmapSource);
    if (needsConversion)
    {
        ComPtr<IWICFormatConverter> converter;
        VERIFY_RETURN(hr = factory->CreateFormatConverter(converter.Put()));
        // Indexed sources keep their palette; for every other source the copy
        // fails and the conversion goes on without one.
        ComPtr<IWICPalette> palette;
        VERIFY(hr = factory->CreatePalette(palette.Put()));
        if (palette && FAILED(pBitmapSource->CopyPalette(palette.Get())))
            palette.Reset();
        VERIFY_RETURN(hr = converter->Initialize(pBitmapSource, tmpFormat, WICBitmapDitherTypeNone,
                                                 palette.Get(), 0.0, WICBitmapPaletteTypeCustom));
        if (!preMultiply)
            return HandOutAsSource(converter, result);
        hr = converter.As(source);
        if (FAILED(hr))
            return hr;
    }
    return CopyToPBGRABitmap(factory.Get(), source.Get(), result);
}

HRESULT CollapseBitmap(IWICBitmapSource* source, IWICBitmapSource** result)
{
    UINT width = 0, height = 0;
    HRESULT hr = source->GetSize(&width, &height);
    if (FAILED(hr))
        return hr;
    WICPixelFormatGUID format;
    hr = source->GetPixelFormat(&format);
    if (FAILED(hr))
        return hr;
    const ComPtr<IWICImagingFactory> factory(GetWICImagingFactory());
    ComPtr<IWICBitmap> bitmap;
    hr = factory->CreateBitmap(width, height, format, WICBitmapCacheOnLoad, bitmap.Put());
    if (FAILED(hr))
        return hr;
    ComPtr<IWICPalette> palette;
    hr = factory->CreatePalette(palette.Put());
    if (FAILED(hr))
        return hr;
    // A source without a palette keeps none; setting one is not checked.
    if (SUCCEEDED(source->CopyPalette(palette.Get())))
        bitmap->SetPalette(palette.Get());
    const WICRect rect = {0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    {
        ComPtr<IWICBitmapLock> lock;
        hr = bitmap->Lock(&rect, WICBitmapLockWrite, lock.Put());
        if (FAILED(hr))
            return hr;
        UINT stride = 0;
        hr = lock->GetStride(&stride);
        if (FAILED(hr))
            return hr;
        UINT size = 0;
        BYTE* data = nullptr;
        hr = lock->GetDataPointer(&size, &data);
        if (FAILED(hr))
            return hr;
        hr = source->CopyPixels(&rect, stride, size, data);
        if (FAILED(hr))
            return hr;
    }
    return HandOutAsSource(bitmap, result);
}
} // namespace WICD2D
