#pragma once
// Direct2D bitmaps and render targets for the library's WIC images. Every
// render target of the library is a software target with 32-bit BGRA
// premultiplied pixels at 96 dpi, and every Direct2D bitmap that it makes has
// that pixel format and is no larger than g_maxBitmapSize either way.
#include <windows.h>
#include <d2d1.h>
#include <wincodec.h>

// Direct2D takes its properties by pointer; this lets a call pass the address
// of a properties temporary, which lives until the call has returned.
inline const D2D1_RENDER_TARGET_PROPERTIES* operator&(const D2D1_RENDER_TARGET_PROPERTIES&& properties)
{
    return &properties;
}

namespace WICD2D
{
inline constexpr D2D1_RENDER_TARGET_TYPE D2D_RENDER_TARGET_TYPE = D2D1_RENDER_TARGET_TYPE_SOFTWARE;

// The largest width and height of a Direct2D bitmap, learned once per process
// by GetMaxBitmapSize; 0 (nothing clamped) until then and when that failed.
extern UINT32 g_maxBitmapSize;

// A DC render target with the library's properties, not yet bound to a DC.
HRESULT CreateDCRenderTarget(ID2D1Factory* d2dFactory, ID2D1DCRenderTarget** ppDCRenderTarget);

// A Direct2D bitmap for renderTarget of source at width x height (0: the
// source's own), clamped to g_maxBitmapSize with its aspect ratio kept.
// Straight pixels are handed over as they are, declared premultiplied.
// *ppBitmapOut is written only on success.
HRESULT CreateD2DBitmapFromWicBitmap(ID2D1RenderTarget* renderTarget, IWICBitmapSource* source,
                                     ID2D1Bitmap** ppBitmapOut, UINT32 width = 0, UINT32 height = 0);

// Fits width x height within maxSize (0: no limit), width first, keeping the
// aspect ratio to within one pixel (quotients rounded down).
void ClampBitmapSize(UINT32& width, UINT32& height, UINT32 maxSize);

// Asks Direct2D for its largest bitmap side into g_maxBitmapSize. Run once per
// process, through its once flag, by the first CreateD2DBitmapFromWicBitmap.
void GetMaxBitmapSize();

// A new multi-threaded Direct2D factory; logs "Created D2DFactory 0x%X".
HRESULT CreateD2DFactory(ID2D1Factory** ppD2DFactory);
} // namespace WICD2D
