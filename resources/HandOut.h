#pragma once
// Hands a WIC object out through an out-parameter as IWICBitmapSource, with
// one reference for the caller; on failure the out-parameter is untouched.
#include <wincodec.h>

#include "core/ComPtr.h"

namespace WICD2D
{
template <class T> HRESULT HandOutAsSource(const ComPtr<T>& object, IWICBitmapSource** result)
{
    ComPtr<IWICBitmapSource> source;
    const HRESULT hr = object.As(source);
    if (SUCCEEDED(hr))
        *result = source.Detach();
    return hr;
}

// The source itself, with a reference added for the caller.
inline void HandOutSame(IWICBitmapSource* source, IWICBitmapSource** result)
{
    source->AddRef();
    *result = source;
}
} // namespace WICD2D
