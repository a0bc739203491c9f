#pragma once
// Direct2D (d2d1.dll) and WIC (windowscodecs.dll) are not imported at load:
// they are loaded from the system folder on first use and stay loaded for the
// life of the process. The library so loads also on a Windows that lacks them
// (Vista without its platform update has no d2d1.dll), where the Direct2D and
// WIC functions fail with an error code instead, and a Direct2D or WIC object
// released at unload never runs the code of a DLL that is gone.
//
// The library's calls of D2D1CreateFactory (ordinal 1 of d2d1.dll),
// D2D1MakeRotateMatrix (ordinal 2) and WICConvertBitmapSource go through
// definitions of those functions in ImagingDlls.cpp: the first call of each
// looks its entry up; where it cannot be had, D2D1CreateFactory and
// WICConvertBitmapSource return the load's error as an HRESULT and
// D2D1MakeRotateMatrix gives the identity matrix (no Direct2D render target
// can exist there to use it).
#include <windows.h>

// Loads windowscodecs.dll for the rest of the process, once. S_OK, or the
// load's error as an HRESULT. The imaging factory is created only after it,
// so that the factory's last release at unload still finds its code.
HRESULT LoadWindowsCodecs();
