#pragma once
// Conversions of WIC bitmap sources. Every source must be a valid, non-null
// interface. A result handed out through an out-parameter carries one
// reference for the caller; on failure the out-parameter is left as it was,
// so callers pass it empty (null) and test it after a success as well.
#include <windows.h>
#include <wincodec.h>

namespace WICD2D
{
// True exactly for the seven premultiplied WIC pixel formats.
bool IsPremultipliedFormat(GUID format);

// A lazy conversion of pBitmap into dstFormat: pBitmap itself when it already
// has that format, else a format converter (pixels convert when read). When
// WIC cannot convert between the two formats: success and nothing handed out.
HRESULT ConvertToWICFormat(IWICBitmapSource* pBitmap, GUID dstFormat, IWICBitmapSource** result);

// 32-bit BGRA. Without preMultiply: the source itself when it is 32bppPBGRA
// or 32bppBGRA, else a lazy converter to 32bppPBGRA (premultiplied sources)
// or 32bppBGRA.
// With preMultiply: a new 32bppPBGRA memory bitmap holding the premultiplied
// pixels. May throw GlintException on the first use of the factory.
HRESULT ConvertToPBGRA(IWICBitmapSource* pBitmapSource, bool preMultiply, IWICBitmapSource** result);

// A deep copy of source into one memory bitmap of the same size, format and
// palette: a chain of lazy sources is read once, here. Reports nothing itself.
HRESULT CollapseBitmap(IWICBitmapSource* source, IWICBitmapSource** result);
} // namespace WICD2D
