#include "resources/TifImages.h"

#include <shlwapi.h>

#include <mutex>

#include "core/InitOrder.h"
#include "core/Verify.h"
#include "resources/Icons.h"
#include "resources/ImagingFactory.h"
#include "resources/LoadFlags.h"
#include "resources/PixelConversions.h"
#include "resources/ResourceLibrary.h"
#include "resources/ThemeCatalogue.h"

using WICD2D::LR_BITMAP_FLAGS;
using WICD2D::LR_IGNORETHEME;
using WICD2D::LR_PREMULTIPLIEDALPHA;

std::map<TifCacheKey, ComPtr<IWICBitmapSource>> g_tifCache GLINT_INIT_ORDER(INIT_ORDER_IMAGE_CACHE);

namespace
{
// The theme's image for resourceID in guid. ERROR_NOT_FOUND when the theme has none.
HRESULT LoadThemeImage(const ThemeCatalogue& catalogue, INT32 resourceID, const GUID& guid,
                       ComPtr<IWICBitmapSource>& pWicBitmap)
{
    IWICBitmapSource* bm = nullptr;
    for (const ThemeImage& image : catalogue.images)
        if (image.resourceID == resourceID)
        {
            bm = image.bitmap;
            break;
        }
    if (!bm)
        return HResultFromWin32(ERROR_NOT_FOUND);
    HRESULT hr;
    if (!IsEqualGUID(guid, GUID_WICPixelFormatDontCare))
        VERIFY(hr = WICD2D::ConvertToWICFormat(bm, guid, &pWicBitmap));
    else
        VERIFY(hr = bm->QueryInterface(&pWicBitmap));
    return hr;
}

// A copy of the bytes of a found "TIF" resource, as a stream; null when it
// cannot be loaded.
ComPtr<IStream> OpenTifResource(HMODULE module, HRSRC resource)
{
    const BYTE* data = LockedResource(module, resource);
    if (!data)
        return nullptr;
    return ComPtr<IStream>::Attach(SHCreateMemStream(data, SizeofResource(module, resource)));
}

// The cached image of the key, or null. Image requests come from any thread
// (tooltips, the progress dialog's worker), so the cache is read and written
// under the imaging lock, which is held for nothing else here: no look-up or
// decoding runs under it.
ComPtr<IWICBitmapSource> CachedImage(const TifCacheKey& key)
{
    std::lock_guard guard(WICD2D::g_toolsLock);
    const auto cached = g_tifCache.find(key);
    return cached != g_tifCache.end() ? cached->second : nullptr;
}

// Stores a decoded image under its key. When another thread stored one first,
// that one is kept and handed back, so every request shares one image.
ComPtr<IWICBitmapSource> CacheImage(const TifCacheKey& key, const ComPtr<IWICBitmapSource>& image)
{
    std::lock_guard guard(WICD2D::g_toolsLock);
    return g_tifCache.try_emplace(key, image).first->second;
}

// The first frame of the resource's image in guid. The result keeps alive
// what it needs of the frame, the decoder and the stream.
HRESULT DecodeTifResource(IStream* pStream, const GUID& guid, ComPtr<IWICBitmapSource>& pWicBitmap)
{
    HRESULT hr;
    ComPtr<IWICBitmapDecoder> ipDecoder;
    // Unwrapped: a line break after "(" would put a blank into the step text.
    // clang-format off
    VERIFY_RETURN(hr = WICD2D::GetWICImagingFactory()->CreateDecoderFromStream(pStream, NULL, WICDecodeMetadataCacheOnDemand, &ipDecoder));
    // clang-format on
    // The count does not stop the load: an image without frames fails at GetFrame.
    UINT nFrameCount = 0;
    VERIFY_RETURN((hr = ipDecoder->GetFrameCount(&nFrameCount)));
    ComPtr<IWICBitmapFrameDecode> ipFrame;
    VERIFY_RETURN(hr = ipDecoder->GetFrame(0, &ipFrame));
    if (!IsEqualGUID(guid, GUID_WICPixelFormatDontCare))
        VERIFY(hr = WICD2D::ConvertToWICFormat(ipFrame, guid, &pWicBitmap));
    else
        VERIFY(hr = ipFrame->QueryInterface(&pWicBitmap));
    return hr;
}
} // namespace

HRESULT LoadWICBitmapFromTIF(IWICBitmapSource** ppBitmap, INT32 resourceID, INT32 sizeX, INT32 sizeY,
                             const GUID& guid, DWORD loadFlags)
{
    ComPtr<IWICBitmapSource> pWicBitmap;
    HRESULT hr = E_FAIL;
    const TifCacheKey key = {resourceID, sizeX, sizeY, guid};
    if ((pWicBitmap = CachedImage(key)))
        hr = S_OK;
    else
    {
        // The look-up comes first: a first miss loads the resource library and
        // builds the theme catalogue, which is then tested for this very request.
        HMODULE module = nullptr;
        const HRSRC resource = FindResourceInModules(L"TIF", MAKEINTRESOURCEW(resourceID & 0xFFFF), &module);
        // A theme's image is never cached.
        bool fromTheme = false;
        const ThemeCatalogue* catalogue = LoadedThemeCatalogue();
        if (catalogue && !(loadFlags & LR_IGNORETHEME))
        {
            hr = LoadThemeImage(*catalogue, resourceID, guid, pWicBitmap);
            fromTheme = SUCCEEDED(hr);
        }
        if (!fromTheme)
        {
            // A resource that cannot be found or loaded keeps the code (E_FAIL or the theme's).
            if (const ComPtr<IStream> pStream = resource ? OpenTifResource(module, resource) : nullptr)
                hr = DecodeTifResource(pStream, guid, pWicBitmap);
            if (FAILED(hr) || !pWicBitmap)
                return hr;
            pWicBitmap = CacheImage(key, pWicBitmap);
        }
    }
    // A success without an image: the theme's image cannot be had in guid.
    if (!pWicBitmap)
        return hr;

    if (sizeX != 0 && sizeY != 0)
    {
        // A scaler that cannot be made or set up leaves the image unscaled.
        ComPtr<IWICBitmapScaler> scaler;
        if (SUCCEEDED(VERIFY(WICD2D::GetWICImagingFactory()->CreateBitmapScaler(&scaler))))
        {
            if (SUCCEEDED(VERIFY(
                    scaler->Initialize(pWicBitmap, sizeX, sizeY,
                                       WICD2D::WICBitmapInterpolationModeFromFlags(LR_BITMAP_FLAGS, true)))))
                pWicBitmap = ComPtr<IWICBitmapSource>(scaler);
        }
    }
    *ppBitmap = pWicBitmap.Detach();
    return S_OK;
}

HICON LoadIconResource(INT32 resourceID, INT32 sizeX, INT32 sizeY)
{
    HMODULE module = nullptr;
    if (FindResourceInModules(RT_GROUP_ICON, MAKEINTRESOURCEW(resourceID & 0xFFFF), &module))
    {
        if (sizeX == 0 && sizeY == 0)
            sizeX = sizeY = 256;
        // Found in the executable (a null primary module): LoadImageW would take
        // a null module for the system's own images, so name the executable.
        if (!module)
            module = GetModuleHandleW(nullptr);
        if (const HANDLE icon = LoadImageW(module, MAKEINTRESOURCEW(resourceID & 0xFFFF), IMAGE_ICON, sizeX,
                                           sizeY, LR_CREATEDIBSECTION))
            return static_cast<HICON>(icon);
    }

    const DWORD loadFlags = LR_CREATEDIBSECTION;
    ComPtr<IWICBitmapSource> bitmap;
    if (FAILED(VERIFY(LoadWICBitmapFromTIF(&bitmap, resourceID, sizeX, sizeY,
                                           (loadFlags & LR_PREMULTIPLIEDALPHA) ? GUID_WICPixelFormat32bppPBGRA
                                                                               : GUID_WICPixelFormat32bppBGRA,
                                           loadFlags))))
        return nullptr;
    if (!bitmap)
        return nullptr;
    UINT width = 0, height = 0;
    bitmap->GetSize(&width, &height);
    return WICD2D::CreateIconFromWICBitmap(bitmap, sizeX ? sizeX : static_cast<int>(width),
                                           sizeY ? sizeY : static_cast<int>(height));
}

namespace
{
// Sets one of the window's icons and destroys the one it replaces.
void SetWindowIcon(HWND window, WPARAM which, INT32 id, int sizeMetricX, int sizeMetricY)
{
    const HICON icon =
        id ? LoadIconResource(id, GetSystemMetrics(sizeMetricX), GetSystemMetrics(sizeMetricY)) : nullptr;
    if (const auto previous =
            reinterpret_cast<HICON>(SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon))))
        DestroyIcon(previous);
}
} // namespace

void SetWindowIcons(HWND window, INT32 id)
{
    SetWindowIcon(window, ICON_BIG, id, SM_CXICON, SM_CYICON);
    SetWindowIcon(window, ICON_SMALL, id, SM_CXSMICON, SM_CYSMICON);
}
