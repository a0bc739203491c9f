// InitLanguage against a sandboxed HKEY_CURRENT_USER: the UI language of the
// per-user "User"\"Language" setting, the automatic choice without one, no
// primary resource module, and the text of missing strings in place.
#include "custom_actions/InitLanguage.h"

#include "core/ProductSettings.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"
#include "tests/core/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using InitLanguageTest = RegistrySandbox;
} // namespace

TEST_F(InitLanguageTest, TakesTheUsersLanguageSettingOrTheAutomaticChoice)
{
    struct Case
    {
        const char* name;
        std::optional<DWORD> setting;
        int32_t index;
        wchar_t fullStop;
    };
    const Case cases[] = {
        {"no setting", std::nullopt, 0, L'.'},
        {"0, the automatic choice", 0, 0, L'.'},
        {"German", 7, 7, L'.'},
        {"Japanese", 12, 12, 0x3002},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\GlintForge");
        if (c.setting)
            SetRaw(L"Software\\GlintForge\\GlintPane\\User", L"Language", REG_DWORD, &*c.setting,
                   sizeof(DWORD));
        g_primaryModule = GetModuleHandleW(nullptr);
        SetLanguage(5);

        InitLanguage();

        EXPECT_EQ(g_settingsKeyPath, L"Software\\GlintForge\\GlintPane\\");
        EXPECT_EQ(g_primaryModule, nullptr);
        ASSERT_EQ(g_languageTable.count(0), 1u);
        EXPECT_EQ(g_languageIndex, c.index);
        EXPECT_EQ(g_uiLangId, g_languageTable.at(c.index).langId);
        EXPECT_EQ(g_fullStop, c.fullStop);
        const auto missing = g_stringCache.find(StringCacheKey{0, 0});
        ASSERT_NE(missing, g_stringCache.end());
        EXPECT_EQ(missing->second, L"");
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\GlintForge");
}
