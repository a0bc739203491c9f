#include "custom_actions/Actions.h"

#include "core/ComApartment.h"
#include "core/WindowsBoundary.h"
#include "custom_actions/InitLanguage.h"
#include "custom_actions/ThumbnailCachePrompt.h"

extern "C" UINT __stdcall ClearThumbnailCacheAtRemoval(MSIHANDLE)
{
    return CatchAtBoundary(L"ClearThumbnailCacheAtRemoval", 0u, [] {
        // The prompt's images come through WIC, and the icon-cache reset uses the shell.
        const ComApartment apartment;
        InitLanguage();
        PromptClearThumbnailCache();
        return 0u;
    });
}
