#pragma once
// 32-bit DIB sections made from WIC images. A returned HBITMAP belongs to the
// caller (DeleteObject); null means failure.
#include <windows.h>
#include <wincodec.h>

namespace WICD2D
{
// The library's DIB: a top-down 32-bit BI_RGB DIB section of width x height,
// rows of width x 4 bytes (blue, green, red, alpha), all pixels zero. bits,
// when given, receives the pixel memory. Null for sizes of 0 or less.
HBITMAP Create32bppDIB(int width, int height, void** bits = nullptr);

// The same handle when the bitmap is square. Otherwise a new square DIB with
// the bitmap centred on a transparent canvas; the input is then deleted, even
// when it could not be drawn. On failure null, and the input stays the caller's.
HBITMAP MakeSquareBitmap(HBITMAP bitmap);

// A DIB holding the pixels of pBitmap (borrowed) as 32-bit BGRA, premultiplied
// on request. A failed pixel copy is reported and leaves the DIB blank.
HBITMAP CreateHBITMAPFromWICBitmap(IWICBitmapSource* pBitmap, bool preMultiply);
} // namespace WICD2D
