#pragma once
// The toolkit's private window messages.
#include <windows.h>

// wParam: the control's "Sound" value; lParam: the control's window. Nothing in
// the library handles it.
inline constexpr UINT WM_CLICKSOUND = 0x045C;
// lParam: address of an ID2D1Factory pointer to fill in (borrowed); non-zero when answered.
inline constexpr UINT WM_GETD2DFACTORY = 0x04C8;
// Result: the bitmap a control shows when it is given none, or 0.
inline constexpr UINT WM_GETDEFAULTIMAGE = 0x04C9;
// wParam: the idle opacity of the control's image in percent; result 1.
inline constexpr UINT WM_SETIMAGEOPACITY = 0x04CA;
// Low word of wParam: a "TIF" id; a control whose image uses it rebuilds the image. Result 1.
inline constexpr UINT WM_UPDATEBUTTONIMAGE = 0x13A5;
