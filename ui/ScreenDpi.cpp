#include "ui/ScreenDpi.h"

#include <windows.h>

#include "core/InitOrder.h"

int g_screenDpiX = 0;
int g_screenDpiY = 0;

namespace
{
// Reads the screen DPI at its place in the load order.
struct ScreenDpiReading
{
    ScreenDpiReading()
    {
        HDC screen = GetDC(nullptr);
        if (!screen)
            return;
        g_screenDpiX = GetDeviceCaps(screen, LOGPIXELSX);
        g_screenDpiY = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
} s_screenDpiReading GLINT_INIT_ORDER(INIT_ORDER_SCREEN_DPI);
} // namespace
