#include "resources/Languages.h"

#include <gtest/gtest.h>

TEST(Languages, TableHoldsTheEighteenLanguages)
{
    int rows = 0;
    for (const auto& [index, info] : g_languageTable)
        if (index != 0)
        {
            ++rows;
            EXPECT_NE(info.nativeName, nullptr) << index;
        }
    EXPECT_EQ(rows, 18);
    EXPECT_EQ(g_languageTable.at(2).langId, 0x0804);
    EXPECT_EQ(g_languageTable.at(3).langId, 0x0404);
    EXPECT_EQ(g_languageTable.at(5).langId, 0x0009);
    EXPECT_EQ(g_languageTable.at(12).langId, 0x0011);
    EXPECT_EQ(g_languageTable.at(18).langId, 0x0022);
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
