#include "custom_actions/Actions.h"

#include "core/WindowsBoundary.h"
#include "custom_actions/InitLanguage.h"
#include "custom_actions/ThumbnailCachePrompt.h"

extern "C" UINT __stdcall ClearThumbnailCacheAtRemoval(MSIHANDLE)
{
    return CatchAtBoundary(L"ClearThumbnailCacheAtRemoval", 0u, [] {
        InitLanguage();
        PromptClearThumbnailCache();
        return 0u;
    });
}
