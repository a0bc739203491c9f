#include "core/Strings.h"

#include <windows.h>

#include <gtest/gtest.h>

TEST(FormatString, FormatsWideStringArguments)
{
    EXPECT_EQ(FormatString(L"%d-%s", 7, L"x"), L"7-x");
}

TEST(FormatString, NullOrEmptyFormatGivesTheEmptyString)
{
    EXPECT_EQ(FormatString(nullptr), L"");
    EXPECT_EQ(FormatString(L""), L"");
    std::wstring text = L"held text";
    FormatString(text, L"");
    EXPECT_EQ(text, L"");
    text = L"held text";
    FormatString(text, nullptr);
    EXPECT_EQ(text, L"");
    // A format whose output is empty.
    text = L"held text";
    FormatString(text, L"%s", L"");
    EXPECT_EQ(text, L"");
}

TEST(FormatString, InPlaceFormReplacesTheContentsAndLongOutputIsWhole)
{
    std::wstring text = L"old";
    FormatString(text, L"%d-%s", 7, L"x");
    EXPECT_EQ(text, L"7-x");
    const std::wstring longArgument(100000, L'z');
    EXPECT_EQ(FormatString(L"<%s>", longArgument.c_str()), L"<" + longArgument + L">");
}

TEST(ToWString, NullGivesTheEmptyString)
{
    EXPECT_EQ(ToWString(nullptr), L"");
    EXPECT_EQ(ToWString(L"abc"), L"abc");
}

TEST(ReplaceAll, ReplacesEachOccurrenceOnceAndCountsThem)
{
    struct Case
    {
        const wchar_t* text;
        const wchar_t* search;
        const wchar_t* replacement;
        int count;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"aaa", L"a", L"aa", 3, L"aaaaaa"}, // text produced by a replacement is not searched again
        {L"abc", L"x", L"y", 0, L"abc"},
        {L"abc", L"", L"y", 0, L"abc"},
        {L"a<br>b<br>", L"<br>", L"\n", 2, L"a\nb\n"},
        {L"abab", L"ab", L"", 2, L""},
        {L"aXa", L"x", L"y", 0, L"aXa"}, // case-sensitive
    };
    for (const Case& c : cases)
    {
        std::wstring text = c.text;
        EXPECT_EQ(ReplaceAll(text, c.search, c.replacement), c.count) << c.text;
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(ContainsNoCase, FoldsOnlyTheLettersAToZ)
{
    EXPECT_TRUE(ContainsNoCase(L"ComboBox32", L"combobox"));
    EXPECT_TRUE(ContainsNoCase(L"abc", L"BC"));
    EXPECT_TRUE(ContainsNoCase(L"abc", L""));
    EXPECT_FALSE(ContainsNoCase(L"", L""));
    EXPECT_FALSE(ContainsNoCase(L"ab", L"abc"));
    EXPECT_FALSE(ContainsNoCase(L"abc", L"abd"));
    EXPECT_FALSE(ContainsNoCase(L"\u00C9t\u00E9", L"\u00E9T\u00C9"));
}

TEST(EqualsAsciiNoCase, FoldsOnlyTheLettersAToZ)
{
    struct Case
    {
        const wchar_t* left;
        const wchar_t* right;
        bool equal;
    };
    const Case cases[] = {
        {L"C:\\Windows\\explorer.exe", L"c:\\WINDOWS\\EXPLORER.EXE", true},
        {L"", L"", true},
        {nullptr, L"", true},
        {L"abc", L"ab", false},
        {L"ab", L"abc", false},
        {L"a[", L"A{", false}, // '[' and '{' lie 32 apart, like the letters
        {L"\u00C9t\u00E9", L"\u00E9T\u00C9", false},
        {L"\u00E9t\u00E9", L"\u00E9T\u00E9", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EqualsAsciiNoCase(c.left, c.right), c.equal)
            << (c.left ? WStringToMultiByte(c.left, CP_UTF8) : "(null)") << " / "
            << WStringToMultiByte(c.right, CP_UTF8);
}

TEST(LessNoCase, OrdersCaseInsensitively)
{
    EXPECT_TRUE(LessNoCase(L"abc", L"ABD"));
    EXPECT_FALSE(LessNoCase(L"ABD", L"abc"));
    EXPECT_FALSE(LessNoCase(L"Abc", L"aBC"));
    EXPECT_FALSE(LessNoCase(L"aBC", L"Abc"));
}

TEST(MultiByteToWString, NullLeavesTheTargetAndEmptyClearsIt)
{
    std::wstring text = L"kept";
    MultiByteToWString(text, nullptr, CP_ACP);
    EXPECT_EQ(text, L"kept");
    MultiByteToWString(text, "", CP_ACP);
    EXPECT_EQ(text, L"");
    MultiByteToWString(text, "caf\xE9", 1252);
    EXPECT_EQ(text, L"caf\u00E9");
    text = L"kept";
    MultiByteToWString(text, "abc", 12345); // no such code page
    EXPECT_EQ(text, L"");
}

TEST(WStringToMultiByte, ConvertsAndMapsMissingCharactersToTheDefault)
{
    EXPECT_EQ(WStringToMultiByte(L"", CP_ACP), "");
    EXPECT_EQ(WStringToMultiByte(L"caf\u00E9", 1252), "caf\xE9");
    EXPECT_EQ(WStringToMultiByte(L"a\u4E2Db", 1252), "a?b");
    EXPECT_EQ(WStringToMultiByte(L"\u00E9", CP_UTF8), "\xC3\xA9");
}

TEST(Utf8ToWString, ConvertsAndNeverOverrunsOnInvalidBytes)
{
    EXPECT_EQ(Utf8ToWString("\xC3\xA9"), L"\u00E9");
    EXPECT_EQ(Utf8ToWString(""), L"");
    EXPECT_EQ(Utf8ToWString("\xF0\x9F\x98\x80"), L"\U0001F600"); // four bytes, two code units
    // Invalid bytes give replacement characters (or nothing), never more code
    // units than bytes, and the valid text around them stays.
    for (const std::string invalid : {"a\xFF"
                                      "b",
                                      "\xC3", "\x80\x80\x80", "a\xE2\x82"})
    {
        const std::wstring text = Utf8ToWString(invalid);
        EXPECT_LE(text.size(), invalid.size());
        if (invalid[0] == 'a' && !text.empty())
        {
            EXPECT_EQ(text[0], L'a');
        }
    }
}
