/*
 * Each function looks up its comctl32.dll export by name at every call and forwards to it only
 * when it was found; the module itself is loaded once, by ui/CommonControls.cpp.
 */
#include "ui/ImageLists.h"

#include "ui/CommonControls.h"

void DestroyImageList(HIMAGELIST list)
{
    if (auto* const destroy = CommonControlsFunction<BOOL WINAPI(HIMAGELIST)>("ImageList_Destroy"))
        destroy(list);
}

bool GetImageListIconSize(HIMAGELIST list, int* width, int* height)
{
    auto* const getSize =
        CommonControlsFunction<BOOL WINAPI(HIMAGELIST, int*, int*)>("ImageList_GetIconSize");
    return getSize && getSize(list, width, height);
}

HICON GetImageListIcon(HIMAGELIST list, int index, UINT flags)
{
    auto* const getIcon = CommonControlsFunction<HICON WINAPI(HIMAGELIST, int, UINT)>("ImageList_GetIcon");
    return getIcon ? getIcon(list, index, flags) : nullptr;
}
