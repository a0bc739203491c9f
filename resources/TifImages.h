#pragma once
// The library's pictures: "TIF" resources of the resource library (or a
// theme's replacements) decoded with WIC, every decoded resource image kept
// in a process-wide cache, and icons made from icon groups or "TIF" images.
#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <map>

#include "core/ComPtr.h"

// The key of a decoded image: the requested id, size (0: unscaled) and format.
struct TifCacheKey
{
    INT32 resourceID;
    INT32 sizeX;
    INT32 sizeY;
    GUID guid;

    // By id, then width, then height, then the GUID's 16 bytes as unsigned bytes.
    bool operator<(const TifCacheKey& other) const
    {
        if (resourceID != other.resourceID)
            return resourceID < other.resourceID;
        if (sizeX != other.sizeX)
            return sizeX < other.sizeX;
        if (sizeY != other.sizeY)
            return sizeY < other.sizeY;
        return std::memcmp(&guid, &other.guid, sizeof(GUID)) < 0;
    }
};

// Every resource image decoded in this process, unscaled in the requested
// format: decoder chains, not pixels. Shared: callers must not change an
// image. Read and written under g_toolsLock; emptied only by the exit
// clean-up, under the same lock.
extern std::map<TifCacheKey, ComPtr<IWICBitmapSource>> g_tifCache;

// The first frame of "TIF" resource resourceID in guid (DontCare: as decoded),
// scaled to sizeX x sizeY when both are non-zero. A theme's image comes first
// unless loadFlags holds LR_IGNORETHEME, and is never cached. *ppBitmap is
// written (one reference for the caller) only when an image is handed out:
// pass it null and test it after a success too.
HRESULT LoadWICBitmapFromTIF(IWICBitmapSource** ppBitmap, INT32 resourceID, INT32 sizeX, INT32 sizeY,
                             const GUID& guid, DWORD loadFlags = 0);

// The icon of resourceID at sizeX x sizeY: its icon group (0 x 0: 256 x 256),
// else its "TIF" image (0 x 0: the image's size). Owned by the caller; null
// when there is neither.
HICON LoadIconResource(INT32 resourceID, INT32 sizeX, INT32 sizeY);

// Gives window its big and small icons of id (0: none), destroying the icons
// they replace.
void SetWindowIcons(HWND window, INT32 id);
