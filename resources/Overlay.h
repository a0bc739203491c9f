#pragma once
// Composition of a base image and one overlay with Direct2D, on a square
// canvas of 256 x 256 pixels: each image is stretched to a square whose side
// is a fraction of 256, placed at one of nine anchors; the overlay may be
// turned about its own centre and drawn with an opacity.
#include <windows.h>
#include <d2d1.h>
#include <wincodec.h>

#include "core/ComPtr.h"

// Where a square sits on the 256 x 256 canvas.
enum OverlayPosition : INT32
{
    OverlayCentre = 0,
    OverlayTopLeft = 1,
    OverlayTopCentre = 2,
    OverlayTopRight = 3,
    OverlayRightCentre = 4,
    OverlayBottomRight = 5,
    OverlayBottomCentre = 6,
    OverlayBottomLeft = 7,
    OverlayLeftCentre = 8,
};

// One overlay of a control's image. The record holds one reference on
// overlayBitmap; every copy takes its own and releases it when destroyed.
struct OverlayRecord
{
    OverlayPosition basePosition = OverlayCentre;
    OverlayPosition overlayPosition = OverlayCentre;
    float baseScale = 1.0f;                 // side of the base's square as a fraction of 256
    float overlayScale = 1.0f;              // side of the overlay's square as a fraction of 256
    UINT32 overlayResourceID = 0;           // "TIF" id of the overlay; 0: none
    ComPtr<IWICBitmapSource> overlayBitmap; // when set, used instead of overlayResourceID
    float rotation = 0.0f;                  // degrees, clockwise, about the centre of the overlay's square
    float opacity = 1.0f;                   // of the overlay, 0 (invisible) to 1 (opaque)
};

// The square of a position and scale on the canvas, in pixels: side = scale x
// 256. For a position outside 0 to 8 only the width and height are set.
void GetOverlayPlacement(OverlayPosition position, float scale, float* left, float* top, float* width,
                         float* height);

namespace WICD2D
{
// A render target with the library's properties that draws on a canvas: the
// WIC memory bitmap in *ppWicBitmap, or, when that is empty, a new 32bppPBGRA
// canvas of width x height handed out there (one reference for the caller).
HRESULT CreateD2DWicBitmapRenderTarget(ID2D1Factory* d2dFactory, IWICBitmapSource** ppWicBitmap, UINT32 width,
                                       UINT32 height, ID2D1RenderTarget** ppRenderTarget);
} // namespace WICD2D

// Draws sourceBitmap and then overlayBitmap (null: none) as options places
// them, on the canvas of CreateD2DWicBitmapRenderTarget cleared to transparent
// black. An image that cannot be made into a Direct2D bitmap is left out. The
// canvas stays in *ppWicBitmap whatever the result; the caller releases it.
HRESULT CreateOverlayBitmap(ID2D1Factory* d2dFactory, const OverlayRecord& options,
                            IWICBitmapSource* sourceBitmap, IWICBitmapSource* overlayBitmap, UINT32 width,
                            UINT32 height, IWICBitmapSource** ppWicBitmap);

// The overlay image of a record: its overlayBitmap, else the cached image of
// overlayResourceID; nothing when it has neither.
HRESULT InitOverlay(const OverlayRecord& options, IWICBitmapSource** wicBitmapOverlay);

// wicBitmap composed with the overlay of options on a new 256 x 256 canvas;
// the composite is scaled to width x height (0: the canvas's side) when that
// differs. *ppResult is written only on success.
HRESULT OverlayBitmap(ID2D1Factory* d2dFactory, const OverlayRecord& options, IWICBitmapSource* wicBitmap,
                      DWORD resourceFlags, UINT32 width, UINT32 height, IWICBitmapSource** ppResult);
