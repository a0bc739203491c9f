#include "ui/ScreenDpi.h"

#include <windows.h>

#include "core/Holders.h"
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
        const WindowDC screen(nullptr);
        if (!screen.Get())
            return;
        g_screenDpiX = GetDeviceCaps(screen.Get(), LOGPIXELSX);
        g_screenDpiY = GetDeviceCaps(screen.Get(), LOGPIXELSY);
    }
} s_screenDpiReading GLINT_INIT_ORDER(INIT_ORDER_SCREEN_DPI);
} // namespace
