#pragma once
// Centres a window over its parent (for a top-level window, its owner), or
// over the desktop when it has none or the parent's rectangle is empty,
// without resizing it. The window goes to the top of the z-order and may be
// activated; its position is not clamped to the work area.
#include <windows.h>

void CenterWindow(HWND window);

// The parent of a child window, the owner of a top-level one; null for
// neither. Unlike GetParent it also gives the owner of a top-level window
// without WS_POPUP (Wine's task dialog is one).
HWND ParentOrOwner(HWND window);
