#include "resources/Direct2D.h"

#include <memory>
#include <mutex>
#include <new>

#include "core/ComPtr.h"
#include "core/InitOrder.h"
#include "core/Log.h"
#include "core/Verify.h"
#include "resources/ImagingFactory.h"
#include "resources/LoadFlags.h"
#include "resources/PixelConversions.h"

namespace WICD2D
{
// Constant-initialised; written once, before s_maxBitmapSizeOnce is released.
UINT32 g_maxBitmapSize = 0;
static std::once_flag s_maxBitmapSizeOnce GLINT_INIT_ORDER(INIT_ORDER_MAX_BITMAP_SIZE_ONCE);

HRESULT CreateDCRenderTarget(ID2D1Factory* d2dFactory, ID2D1DCRenderTarget** ppDCRenderTarget)
{
    HRESULT hr;
    // Unwrapped: a line break after "(" would put a blank into the step text.
    // clang-format off
    VERIFY(hr = d2dFactory->CreateDCRenderTarget( &D2D1::RenderTargetProperties(D2D_RENDER_TARGET_TYPE, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96, 96, D2D1_RENDER_TARGET_USAGE_NONE), ppDCRenderTarget));
    // clang-format on
    return hr;
}

void ClampBitmapSize(UINT32& width, UINT32& height, UINT32 maxSize)
{
    if (maxSize == 0)
        return;
    // 64-bit products: maxSize x a side of more than 262143 pixels overflows 32 bits.
    if (width > maxSize)
    {
        height = static_cast<UINT32>(UINT64{maxSize} * height / width);
        width = maxSize;
    }
    if (height > maxSize)
    {
        width = static_cast<UINT32>(UINT64{maxSize} * width / height);
        height = maxSize;
    }
}

HRESULT CreateD2DBitmapFromWicBitmap(ID2D1RenderTarget* renderTarget, IWICBitmapSource* source,
                                     ID2D1Bitmap** ppBitmapOut, UINT32 width, UINT32 height)
{
    // The current source: the caller's, then the scaled, then the converted one.
    ComPtr<IWICBitmapSource> bitmapSource(source);
    HRESULT hr;
    UINT bitmapW = 0, bitmapH = 0;
    VERIFY_RETURN(hr = bitmapSource->GetSize(&bitmapW, &bitmapH));
    if (width == 0)
        width = bitmapW;
    if (height == 0)
        height = bitmapH;

    GetMaxBitmapSize();
    ClampBitmapSize(width, height, g_maxBitmapSize);

    if (width != bitmapW || height != bitmapH)
    {
        ComPtr<IWICBitmapScaler> scaler;
        VERIFY_RETURN(hr = GetWICImagingFactory()->CreateBitmapScaler(&scaler));
        VERIFY_RETURN(hr = scaler->Initialize(bitmapSource, width, height,
                                              WICBitmapInterpolationModeFromFlags(0, true)));
        hr = scaler.As(bitmapSource);
        if (FAILED(hr))
            return hr;
    }

    WICPixelFormatGUID fmt;
    VERIFY_RETURN(hr = bitmapSource->GetPixelFormat(&fmt));
    const bool isPremultiplied = IsPremultipliedFormat(fmt);
    ComPtr<IWICBitmapSource> converted;
    // A failed or impossible conversion goes on with the unconverted source.
    // Unwrapped: a line break after "(" would put a blank into the step text.
    // clang-format off
    VERIFY(hr = ConvertToWICFormat(bitmapSource, isPremultiplied ? GUID_WICPixelFormat32bppPBGRA : GUID_WICPixelFormat32bppBGRA, &converted));
    // clang-format on
    if (SUCCEEDED(hr) && converted)
        bitmapSource = converted;

    // The whole image in rows of width x 4 bytes; the clamp keeps it within 32 bits.
    const UINT64 imageBytes = UINT64{width} * height * 4;
    if (imageBytes > UINT32_MAX)
        return E_OUTOFMEMORY;
    const WICRect r = {0, 0, static_cast<INT>(width), static_cast<INT>(height)};
    BYTE* bufferData = nullptr;
    UINT pitch = width * 4;
    // A memory bitmap hands Direct2D its own locked memory, in rows of the
    // lock's stride; the lock is held until the Direct2D bitmap has been made.
    // Any other source is copied.
    ComPtr<IWICBitmap> bm;
    ComPtr<IWICBitmapLock> lock;
    std::unique_ptr<BYTE[]> buffer;
    if (SUCCEEDED(bitmapSource.As(bm)))
    {
        VERIFY_RETURN(hr = bm->Lock(&r, WICBitmapLockRead, &lock));
        VERIFY_RETURN(hr = lock->GetStride(&pitch));
        UINT bufferSize = 0;
        VERIFY_RETURN(hr = lock->GetDataPointer(&bufferSize, &bufferData));
        // A memory bitmap of fewer than 32 bits per pixel holds less than the rows read.
        if (height != 0 && (pitch < width * 4 || bufferSize < UINT64{pitch} * (height - 1) + width * 4))
            return WINCODEC_ERR_INSUFFICIENTBUFFER;
    }
    else
    {
        // Up to 1 GiB, which a 32-bit process may well not find: a failure is
        // the call's result, never an exception.
        buffer.reset(new (std::nothrow) BYTE[static_cast<size_t>(imageBytes)]());
        if (!buffer)
            return E_OUTOFMEMORY;
        bufferData = buffer.get();
        VERIFY_RETURN(hr = bitmapSource->CopyPixels(&r, width * 4, width * height * 4, bufferData));
    }

    // Unwrapped: a line break after "(" would put a blank into the step text.
    // clang-format off
    VERIFY(hr = renderTarget->CreateBitmap(D2D1::SizeU(width, height), bufferData, pitch, D2D1::BitmapProperties(D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED)), ppBitmapOut));
    // clang-format on
    return hr;
}

HRESULT CreateD2DFactory(ID2D1Factory** ppD2DFactory)
{
    D2D1_FACTORY_OPTIONS factoryOptions = {D2D1_DEBUG_LEVEL_NONE};
    HRESULT hr;
    VERIFY(hr = D2D1CreateFactory(D2D1_FACTORY_TYPE_MULTI_THREADED, factoryOptions, ppD2DFactory));
    if (SUCCEEDED(hr))
        Log(L"Created D2DFactory 0x%X", reinterpret_cast<UINT_PTR>(*ppD2DFactory));
    return hr;
}

// The question itself; a failed step leaves g_maxBitmapSize at 0.
static void QueryMaxBitmapSize()
{
    ComPtr<ID2D1Factory> pD2DFactory;
    if (FAILED(VERIFY(WICD2D::CreateD2DFactory(&pD2DFactory))))
        return;
    ComPtr<ID2D1DCRenderTarget> d2dRenderTarget;
    // Unwrapped: a line break after "(" would put a blank into the step text.
    // clang-format off
    if (FAILED(VERIFY(pD2DFactory->CreateDCRenderTarget(&D2D1::RenderTargetProperties(D2D_RENDER_TARGET_TYPE, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96, 96), &d2dRenderTarget))))
        return;
    // clang-format on
    g_maxBitmapSize = d2dRenderTarget->GetMaximumBitmapSize();
    // The factory goes before the render target made from it.
    pD2DFactory.Reset();
}

void GetMaxBitmapSize()
{
    std::call_once(s_maxBitmapSizeOnce, QueryMaxBitmapSize);
}
} // namespace WICD2D
