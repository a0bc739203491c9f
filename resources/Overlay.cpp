#include "resources/Overlay.h"

#include "core/Verify.h"
#include "resources/Direct2D.h"
#include "resources/ImagingFactory.h"
#include "resources/LoadFlags.h"
#include "resources/PixelConversions.h"
#include "resources/TifImages.h"

using WICD2D::LR_PREMULTIPLIEDALPHA;

namespace
{
// The canvas side of every placement, whatever size the canvas was made with.
constexpr float kCanvasSide = 256.0f;
} // namespace

void GetOverlayPlacement(OverlayPosition position, float scale, float* left, float* top, float* width,
                         float* height)
{
    // The corner of each position as fractions of the room the square leaves (256 - side).
    static constexpr struct
    {
        float left, top;
    } corners[] = {{0.5f, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}};
    const float s = scale * kCanvasSide;
    *width = s;
    *height = s;
    if (position < OverlayCentre || position > OverlayLeftCentre)
        return;
    *left = (kCanvasSide - s) * corners[position].left;
    *top = (kCanvasSide - s) * corners[position].top;
}

namespace WICD2D
{
HRESULT CreateD2DWicBitmapRenderTarget(ID2D1Factory* d2dFactory, IWICBitmapSource** ppWicBitmap, UINT32 width,
                                       UINT32 height, ID2D1RenderTarget** ppRenderTarget)
{
    HRESULT hr;
    const bool newCanvas = !*ppWicBitmap;
    ComPtr<IWICBitmap> bitmap;
    if (newCanvas)
    {
        VERIFY(hr = GetWICImagingFactory()->CreateBitmap(width, height, GUID_WICPixelFormat32bppPBGRA,
                                                         WICBitmapCacheOnDemand, &bitmap));
    }
    else
        hr = VERIFY((*ppWicBitmap)->QueryInterface(&bitmap));
    if (FAILED(hr))
        return hr;
    // Unwrapped: a line break after "(" would put a blank into the step text.
    // clang-format off
    VERIFY_RETURN(hr = d2dFactory->CreateWicBitmapRenderTarget(bitmap, &D2D1::RenderTargetProperties(D2D_RENDER_TARGET_TYPE, D2D1::PixelFormat(DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED), 96, 96, D2D1_RENDER_TARGET_USAGE_NONE), ppRenderTarget));
    // clang-format on
    // A supplied canvas stays in *ppWicBitmap with the caller's own reference.
    if (newCanvas)
        hr = bitmap->QueryInterface(ppWicBitmap);
    return hr;
}
} // namespace WICD2D

namespace
{
// The base at full opacity in its square, under the identity transform. A
// base that cannot be made into a Direct2D bitmap is left out.
void DrawBase(ID2D1RenderTarget* renderTarget, const OverlayRecord& options, IWICBitmapSource* sourceBitmap)
{
    // A position outside 0 to 8 sets no corner: the square then sits at the top left.
    float left = 0, top = 0, s = 0, height = 0; // a square: height equals s
    GetOverlayPlacement(options.basePosition, options.baseScale, &left, &top, &s, &height);
    HRESULT hr;
    ComPtr<ID2D1Bitmap> bitmap;
    VERIFY(hr = WICD2D::CreateD2DBitmapFromWicBitmap(renderTarget, sourceBitmap, &bitmap));
    if (SUCCEEDED(hr))
        renderTarget->DrawBitmap(bitmap, D2D1::RectF(left, top, left + s, top + s), 1.0f,
                                 D2D1_BITMAP_INTERPOLATION_MODE_LINEAR);
}

// The overlay in the square (0, 0, s, s), turned about the square's centre and
// then moved to the square's place.
void DrawOverlay(ID2D1RenderTarget* renderTarget, const OverlayRecord& options,
                 IWICBitmapSource* overlayBitmap)
{
    float left = 0, top = 0, s = 0, height = 0; // a square: height equals s
    GetOverlayPlacement(options.overlayPosition, options.overlayScale, &left, &top, &s, &height);
    D2D1::Matrix3x2F transform = D2D1::Matrix3x2F::Translation(left, top);
    if (options.rotation != 0)
    {
        D2D1_MATRIX_3X2_F rotation;
        D2D1MakeRotateMatrix(options.rotation, D2D1::Point2F(s / 2, s / 2), &rotation);
        transform = *D2D1::Matrix3x2F::ReinterpretBaseType(&rotation) * transform;
    }
    renderTarget->SetTransform(transform);
    HRESULT hr;
    ComPtr<ID2D1Bitmap> bitmap;
    VERIFY(hr = WICD2D::CreateD2DBitmapFromWicBitmap(renderTarget, overlayBitmap, &bitmap));
    if (SUCCEEDED(hr))
        renderTarget->DrawBitmap(bitmap, D2D1::RectF(0, 0, s, s), options.opacity,
                                 D2D1_BITMAP_INTERPOLATION_MODE_LINEAR);
    renderTarget->SetTransform(D2D1::Matrix3x2F::Identity());
}
} // namespace

HRESULT CreateOverlayBitmap(ID2D1Factory* d2dFactory, const OverlayRecord& options,
                            IWICBitmapSource* sourceBitmap, IWICBitmapSource* overlayBitmap, UINT32 width,
                            UINT32 height, IWICBitmapSource** ppWicBitmap)
{
    HRESULT hr;
    ComPtr<ID2D1RenderTarget> renderTarget;
    VERIFY_RETURN(
        hr = WICD2D::CreateD2DWicBitmapRenderTarget(d2dFactory, ppWicBitmap, width, height, &renderTarget));
    renderTarget->BeginDraw();
    renderTarget->Clear(D2D1::ColorF(0, 0, 0, 0));
    DrawBase(renderTarget, options, sourceBitmap);
    if (overlayBitmap)
        DrawOverlay(renderTarget, options, overlayBitmap);
    return renderTarget->EndDraw();
}

HRESULT InitOverlay(const OverlayRecord& options, IWICBitmapSource** wicBitmapOverlay)
{
    if (options.overlayBitmap)
    {
        options.overlayBitmap.CopyTo(wicBitmapOverlay);
        return S_OK;
    }
    if (options.overlayResourceID == 0)
        return S_OK;
    // Unscaled and without load flags, so a theme's image for the id is taken.
    HRESULT hr;
    VERIFY(hr = LoadWICBitmapFromTIF(wicBitmapOverlay, options.overlayResourceID, 0, 0,
                                     GUID_WICPixelFormat32bppPBGRA));
    return hr;
}

HRESULT OverlayBitmap(ID2D1Factory* d2dFactory, const OverlayRecord& options, IWICBitmapSource* wicBitmap,
                      DWORD resourceFlags, UINT32 width, UINT32 height, IWICBitmapSource** ppResult)
{
    HRESULT hr;
    UINT w = 0, h = 0;
    VERIFY_RETURN(hr = wicBitmap->GetSize(&w, &h));

    ComPtr<IWICBitmapSource> wicBitmap32;
    VERIFY_RETURN(hr = WICD2D::ConvertToWICFormat(wicBitmap,
                                                  (resourceFlags & LR_PREMULTIPLIEDALPHA)
                                                      ? GUID_WICPixelFormat32bppPBGRA
                                                      : GUID_WICPixelFormat32bppBGRA,
                                                  &wicBitmap32));
    // A format the converter cannot make: the base goes on as it is.
    if (!wicBitmap32)
        wicBitmap32 = ComPtr<IWICBitmapSource>(wicBitmap);

    ComPtr<IWICBitmapSource> overlayBitmap;
    VERIFY_RETURN(hr = InitOverlay(options, &overlayBitmap));

    ComPtr<IWICBitmapSource> bm;
    VERIFY_RETURN(hr = CreateOverlayBitmap(d2dFactory, options, wicBitmap32, overlayBitmap, 256, 256, &bm));
    const HRESULT composed = hr;

    // The composite comes back at width x height, 0 standing for the canvas side.
    if (width == 0)
        width = 256;
    if (height == 0)
        height = 256;
    if (width != 256 || height != 256)
    {
        ComPtr<IWICBitmapScaler> scaler;
        VERIFY_RETURN(hr = WICD2D::GetWICImagingFactory()->CreateBitmapScaler(&scaler));
        const WICBitmapInterpolationMode mode =
            WICD2D::WICBitmapInterpolationModeFromFlags(resourceFlags, width < 256 || height < 256);
        VERIFY_RETURN(hr = scaler->Initialize(bm, width, height, mode));
        bm = ComPtr<IWICBitmapSource>(scaler);
    }
    *ppResult = bm.Detach();
    return composed;
}
