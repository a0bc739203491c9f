#include "resources/Languages.h"

#include <gtest/gtest.h>

#include <iterator>

TEST(Languages, TableHoldsTheEighteenLanguages)
{
    struct Row
    {
        int32_t index;
        LANGID langId;
        const wchar_t* nativeName;
    };
    const Row rows[] = {
        {1, 0x0001, L"العربية"},    {2, 0x0804, L"简体中文"},   {3, 0x0404, L"中國傳統"},
        {4, 0x0013, L"Nederlands"}, {5, 0x0009, L"English"},    {6, 0x000C, L"Français"},
        {7, 0x0007, L"Deutsch"},    {8, 0x0008, L"Ελληνικά"},   {9, 0x000D, L"עברית"},
        {10, 0x0039, L"हिंदी"},      {11, 0x0010, L"Italiano"},  {12, 0x0011, L"日本語"},
        {13, 0x0012, L"한국의"},    {14, 0x0016, L"Português"}, {15, 0x0019, L"Русский"},
        {16, 0x000A, L"Español"},   {17, 0x001D, L"Svenska"},   {18, 0x0022, L"Украинский"},
    };
    size_t languages = 0;
    for (const auto& [index, info] : g_languageTable)
        languages += index != 0;
    EXPECT_EQ(languages, std::size(rows));
    for (const Row& row : rows)
    {
        const auto found = g_languageTable.find(row.index);
        ASSERT_NE(found, g_languageTable.end()) << row.index;
        EXPECT_EQ(found->second.langId, row.langId) << row.index;
        ASSERT_NE(found->second.nativeName, nullptr) << row.index;
        EXPECT_STREQ(found->second.nativeName, row.nativeName) << row.index;
    }
}

TEST(Languages, SetLanguageChoosesTheLookUpLanguageAndTheFullStop)
{
    struct Case
    {
        int32_t index;
        LANGID langId;
        wchar_t fullStop;
    };
    const Case cases[] = {
        {12, 0x0011, 0x3002}, {2, 0x0804, 0x3002}, {3, 0x0404, 0x3002},
        {5, 0x0009, L'.'},    {7, 0x0007, L'.'},   {99, GetUserDefaultUILanguage(), L'.'},
    };
    for (const Case& c : cases)
    {
        SetLanguage(c.index);
        EXPECT_EQ(g_languageIndex, c.index);
        EXPECT_EQ(g_uiLangId, c.langId) << c.index;
        EXPECT_EQ(g_fullStop, c.fullStop) << c.index;
    }
    SetLanguage(5);
}

TEST(Languages, AutomaticLanguageKeepsTheUsersIdWhenALanguageOfTheTableMatches)
{
    const std::pair<LANGID, LANGID> cases[] = {
        {0x0409, 0x0409}, // low byte matches English
        {0x0804, 0x0804}, // exact match
        {0x0411, 0x0411}, // low byte matches Japanese
        {0x0421, 0x0009}, // Indonesian: not in the table, English
    };
    for (const auto& [user, automatic] : cases)
        EXPECT_EQ(AutomaticLanguageFor(user), automatic) << std::hex << user;
}

TEST(Languages, AutomaticRowIsAddedOnceAndIndex0HasAPlainFullStop)
{
    AddAutomaticLanguage();
    ASSERT_EQ(g_languageTable.count(0), 1u);
    EXPECT_EQ(g_languageTable.at(0).langId, AutomaticLanguageFor(GetUserDefaultUILanguage()));
    EXPECT_EQ(g_languageTable.at(0).nativeName, nullptr);

    g_languageTable.at(0).langId = 0x0011;
    AddAutomaticLanguage();
    EXPECT_EQ(g_languageTable.at(0).langId, 0x0011);

    SetLanguage(0);
    EXPECT_EQ(g_uiLangId, 0x0011);
    EXPECT_EQ(g_fullStop, L'.');
    g_languageTable.at(0).langId = AutomaticLanguageFor(GetUserDefaultUILanguage());
    SetLanguage(5);
}
