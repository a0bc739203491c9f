#pragma once
// The one process-wide WIC imaging factory and the imaging lock that guards it.
#include <windows.h>
#include <wincodec.h>

#include "core/ComPtr.h"
#include "core/CriticalSection.h"

namespace WICD2D
{
// The imaging lock: taken by every request for the factory (test, creation
// and read), by the decoded-image cache's find and insert, and by the exit
// clean-up while it empties the image cache and releases the factory; by
// nothing else. Only the log lock may be taken while it is held.
extern CriticalSection g_toolsLock;
// The factory, empty until the first GetWICImagingFactory; emptied by the
// exit clean-up under g_toolsLock.
extern ComPtr<IWICImagingFactory> s_wicImagingFactory;

// The process-wide factory, created on first use. Borrowed: no reference is
// added, and the pointer stays valid until the exit clean-up. The calling
// thread must be in a COM apartment already. Throws GlintException when the
// factory cannot be created; the next call tries again.
IWICImagingFactory* GetWICImagingFactory();
// CLSID_WICImagingFactory2 on Windows 8 or later, else CLSID_WICImagingFactory1.
const CLSID& GetCLSIDImagingFactory();
} // namespace WICD2D
