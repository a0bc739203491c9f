#include "resources/LoadFlags.h"

#include "core/WindowsVersion.h"

namespace WICD2D
{
WICBitmapInterpolationMode WICBitmapInterpolationModeFromFlags(DWORD flags, bool reducing)
{
    if (flags & LR_NEARESTNEIGHBOR)
        return WICBitmapInterpolationModeNearestNeighbor;
    if (!reducing)
        return WICBitmapInterpolationModeLinear;
    return IsWindows8Point1OrGreater() ? WICBitmapInterpolationModeHighQualityCubic
                                       : WICBitmapInterpolationModeFant;
}
} // namespace WICD2D
