#include "ui/ImageLists.h"

#include "ui/CommonControls.h"

namespace
{
// The common controls' export `name` as the function type of its call.
template <class Function>
Function* Entry(const char* name)
{
    return reinterpret_cast<Function*>(CommonControlsEntry(name));
}
} // namespace

void DestroyImageList(HIMAGELIST list)
{
    if (auto* const destroy = Entry<BOOL WINAPI(HIMAGELIST)>("ImageList_Destroy"))
        destroy(list);
}

bool GetImageListIconSize(HIMAGELIST list, int* width, int* height)
{
    auto* const getSize = Entry<BOOL WINAPI(HIMAGELIST, int*, int*)>("ImageList_GetIconSize");
    return getSize && getSize(list, width, height);
}

HICON GetImageListIcon(HIMAGELIST list, int index, UINT flags)
{
    auto* const getIcon = Entry<HICON WINAPI(HIMAGELIST, int, UINT)>("ImageList_GetIcon");
    return getIcon ? getIcon(list, index, flags) : nullptr;
}
