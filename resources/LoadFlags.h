#pragma once
// The image load flags that every image request of the library carries, and
// the pixel formats the library works in. The library's own bits lie above
// every Win32 LR_ bit, so both kinds travel in one DWORD.
#include <windows.h>
#include <wincodec.h>

namespace WICD2D
{
// LR_CREATEDIBSECTION (0x2000) is the Win32 bit itself, handed on to LoadImageW.
static_assert(LR_CREATEDIBSECTION == 0x2000);

// The image is wanted in premultiplied 32-bit BGRA (32bppPBGRA); without it,
// straight 32-bit BGRA (32bppBGRA).
inline constexpr DWORD LR_PREMULTIPLIEDALPHA = 0x100000;
// Scale with nearest-neighbour interpolation.
inline constexpr DWORD LR_NEARESTNEIGHBOR = 0x200000;
// The TIF loader skips the theme's replacement image.
inline constexpr DWORD LR_IGNORETHEME = 0x400000;
// The flags of control images and overlays.
inline constexpr DWORD LR_BITMAP_FLAGS = LR_CREATEDIBSECTION | LR_PREMULTIPLIEDALPHA;

// The library's pixel formats are the SDK's GUIDs (wincodec.h), compared over
// all 16 bytes with IsEqualGUID:
//   GUID_WICPixelFormatDontCare   - the image in the format it was decoded in;
//   GUID_WICPixelFormat32bppBGRA  - straight alpha: icons, images without LR_PREMULTIPLIEDALPHA;
//   GUID_WICPixelFormat32bppPBGRA - premultiplied: control images, overlays, Direct2D bitmaps.

// The 32-bit format that a request with these load flags produces.
inline const GUID& PixelFormatFromFlags(DWORD flags)
{
    return (flags & LR_PREMULTIPLIEDALPHA) ? GUID_WICPixelFormat32bppPBGRA : GUID_WICPixelFormat32bppBGRA;
}

// The high-quality cubic mode (4), which mingw-w64's wincodec.h lacks.
inline constexpr WICBitmapInterpolationMode WICBitmapInterpolationModeHighQualityCubic =
    static_cast<WICBitmapInterpolationMode>(4);

// The interpolation of a scaling step. Callers that scale to a computed size
// pass reducing = true when the target is narrower or lower than the source
// (an image enlarged one way and reduced the other counts as reduced).
WICBitmapInterpolationMode WICBitmapInterpolationModeFromFlags(DWORD flags, bool reducing);
} // namespace WICD2D
