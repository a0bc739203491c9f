#include "resources/ImagingFactory.h"

#include <mutex>

#include "core/GlintException.h"
#include "core/InitOrder.h"
#include "core/Verify.h"
#include "core/WindowsVersion.h"
#include "resources/ImagingDlls.h"

namespace WICD2D
{
// Built first of the imaging globals and destroyed last, after the exit clean-up.
CriticalSection g_toolsLock GLINT_INIT_ORDER(INIT_ORDER_IMAGING_LOCK);
ComPtr<IWICImagingFactory> s_wicImagingFactory GLINT_INIT_ORDER(INIT_ORDER_IMAGING_FACTORY);

IWICImagingFactory* GetWICImagingFactory()
{
    std::lock_guard guard(g_toolsLock);
    if (!s_wicImagingFactory)
    {
        // WIC stays loaded for the process's life, so the factory's release at
        // unload finds its code even after COM has let the DLL go.
        HRESULT hr;
        VERIFY(hr = LoadWindowsCodecs());
        if (SUCCEEDED(hr))
            VERIFY(hr = s_wicImagingFactory.CoCreateInstance(GetCLSIDImagingFactory(), nullptr,
                                                             CLSCTX_INPROC_SERVER));
        if (FAILED(hr))
            throw GlintException(
                "Could not create a WIC factory. Make sure you have WIC installed and updated if "
                "you are running Windows Vista or 7.");
    }
    return s_wicImagingFactory.Get();
}

const CLSID& GetCLSIDImagingFactory()
{
    return IsWindows8OrGreater() ? CLSID_WICImagingFactory2 : CLSID_WICImagingFactory1;
}
} // namespace WICD2D
