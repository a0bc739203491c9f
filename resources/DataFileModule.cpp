/*
 * A load failure, like a failed activation, reaches the caller as a null module.
 */
#include "resources/DataFileModule.h"

#include "core/LibraryActivation.h"

HMODULE LoadLibraryAsDataFile(const wchar_t* path)
{
    const LibraryActivation activation;
    if (!activation.IsActive())
        return nullptr;
    return LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
}
