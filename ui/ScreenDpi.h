#pragma once
// The screen's pixels per inch, read once while the library loads; 0 when no
// screen device context could be had. A length of n pixels at 96 DPI is
// MulDiv(n, g_screenDpiX, 96) wide and MulDiv(n, g_screenDpiY, 96) high.

extern int g_screenDpiX;
extern int g_screenDpiY;
