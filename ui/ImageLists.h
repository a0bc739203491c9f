#pragma once
// Image-list calls of the common controls that the library loads on first
// use (ui/CommonControls.h); each does nothing when they cannot be had.
#include <windows.h>
#include <commctrl.h>

// ImageList_Destroy.
void DestroyImageList(HIMAGELIST list);
// ImageList_GetIconSize; false (sizes untouched) when it fails.
bool GetImageListIconSize(HIMAGELIST list, int* width, int* height);
// ImageList_GetIcon: a new icon of the caller's, or null.
HICON GetImageListIcon(HIMAGELIST list, int index, UINT flags);
