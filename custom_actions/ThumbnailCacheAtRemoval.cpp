#include "custom_actions/Actions.h"

#include "core/ComApartment.h"
#include "core/WindowsBoundary.h"
#include "custom_actions/InitLanguage.h"
#include "custom_actions/ThumbnailCachePrompt.h"

#include <msiquery.h>

extern "C" UINT __stdcall ClearThumbnailCacheAtRemoval(MSIHANDLE session)
{
    return CatchAtBoundary(L"ClearThumbnailCacheAtRemoval", 0u, [session] {
        // The prompt's images come through WIC, and the icon-cache reset uses the shell.
        const ComApartment apartment;
        InitLanguage();
        // A reboot started now would cut the removal short: the installer
        // reboots once it is done, and the files left over go at that start.
        if (PromptClearThumbnailCache())
            MsiSetMode(session, MSIRUNMODE_REBOOTATEND, TRUE);
        return 0u;
    });
}
