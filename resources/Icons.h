#pragma once
// Icons made from WIC images, and WIC images and DIBs made from icons. A
// returned HICON or HBITMAP belongs to the caller; null means failure.
#include <windows.h>
#include <wincodec.h>

namespace WICD2D
{
// A colour icon of sizeX x sizeY (0: the source's own width or height) from
// bitmapSource (borrowed), scaled when the size differs. Its mask marks the
// pixels with alpha below 128 as transparent.
HICON CreateIconFromWICBitmap(IWICBitmapSource* bitmapSource, int sizeX, int sizeY);

// A new DIB of the icon's size holding its image plane. The icon stays the caller's.
HBITMAP IconToBitmap(HICON hIcon);

// A 32bppPBGRA memory bitmap of the icon (borrowed). Unlike the other
// imaging functions, result is written on every path: null when the icon
// could not be read, the unconverted bitmap when only the conversion failed.
HRESULT CreateWICBitmapFromHICON(HICON hIcon, IWICBitmapSource** result);
} // namespace WICD2D
