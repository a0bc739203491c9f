#include "ui/ImageLists.h"

#include "core/LibraryActivation.h"

namespace
{
using ImageListDestroyFunction = BOOL WINAPI(HIMAGELIST);

ImageListDestroyFunction* ImageListDestroyEntry()
{
    // Looked up once per process (thread-safe static initialisation). Under the
    // library's context the load gives version 6; without it, the system's
    // default version, so that no list leaks. Never freed: lists may be
    // destroyed as late as the library's own unload.
    static ImageListDestroyFunction* const entry = []() -> ImageListDestroyFunction*
    {
        LibraryActivation activation;
        const HMODULE module = LoadLibraryW(L"comctl32.dll");
        if (!module)
            return nullptr;
        return reinterpret_cast<ImageListDestroyFunction*>(
            reinterpret_cast<void*>(GetProcAddress(module, "ImageList_Destroy")));
    }();
    return entry;
}
} // namespace

void DestroyImageList(HIMAGELIST list)
{
    if (ImageListDestroyFunction* const destroy = ImageListDestroyEntry())
        destroy(list);
}
