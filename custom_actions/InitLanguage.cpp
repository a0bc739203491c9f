#include "custom_actions/InitLanguage.h"

#include "core/ProductSettings.h"
#include "core/Registry.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"

#include <mutex>

void InitLanguage()
{
    InitProductSettings();
    AddAutomaticLanguage();
    g_primaryModule = nullptr;
    {
        const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
        if (g_stringCache.empty())
            g_stringCache.emplace(StringCacheKey{0, 0}, std::wstring());
    }
    SetLanguage(static_cast<int32_t>(ReadLanguageSetting((g_settingsKeyPath + L"User").c_str())));
}
