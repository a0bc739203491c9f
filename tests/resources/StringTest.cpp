#include "tests/resources/ResourceTestSupport.h"

#include "core/Holders.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kEnglish = 5, kGerman = 7, kJapanese = 12, kSimplifiedChinese = 2;

bool IsCached(uint32_t id, LANGID language)
{
    const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
    return g_stringCache.count(StringCacheKey{id, language}) != 0;
}

const std::wstring& MissingText()
{
    return GetResourceString(0xFFF0); // no module has string 65520
}

// Strings of a test resource library that stands in as the primary module.
class StringFromFixture : public ::testing::Test
{
protected:
    void Use(const wchar_t* fixture)
    {
        m_module.Reset(LoadLibraryExW(FixturePath(fixture).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(m_module);
        g_primaryModule = m_module.Get();
    }
    void TearDown() override
    {
        g_primaryModule = nullptr;
        SetLanguage(kEnglish);
    }

private:
    UniqueHModule m_module;
};

class StringLanguage : public ::testing::Test
{
protected:
    void TearDown() override { SetLanguage(kEnglish); }
};
} // namespace

TEST_F(StringLanguage, ComesBackDecipheredInTheChosenLanguage)
{
    struct Case
    {
        int language;
        uint32_t id;
        const wchar_t* text;
    };
    const Case cases[] = {
        {kEnglish, 6, L"Yes"},
        {kGerman, 6, L"Ja"},
        {kJapanese, 6, L"はい"},
        {kEnglish, 1, L"OK"}, // two units: stored as they are
        {kGerman, 2, L"Abbrechen"},
        {kEnglish, 10510, L"Remove GPL Ghostscript as well?"},
        {kJapanese, 10269, L"次回も確認する"},
        {kEnglish, 10509, L"Do both\nRun Disk Cleanup and reset the icon cache."},
    };
    for (const Case& c : cases)
    {
        SetLanguage(c.language);
        EXPECT_EQ(GetResourceString(c.id), c.text) << c.id << " in language " << c.language;
    }
}

TEST_F(StringLanguage, EveryLanguageOfTheLibraryHoldsEveryStringTheLibraryShows)
{
    const uint32_t ids[] = {1,     2,   4,     6,     7,     10507, 10508, 10509, 101, 10269, 10510, 10511,
                            10505, 135, 10506, 10011, 10013, 130,   140,   192,   214, 10259, 10267, 1001};
    for (const int language : {kEnglish, kGerman, kJapanese})
    {
        SetLanguage(language);
        for (const uint32_t id : ids)
        {
            const std::wstring& text = GetResourceString(id);
            EXPECT_FALSE(text.empty()) << id << " in language " << language;
            EXPECT_EQ(text.find(L"<br"), std::wstring::npos) << id;
            EXPECT_TRUE(IsCached(id, g_uiLangId)) << id << " came from another language than " << language;
        }
    }
}

TEST_F(StringFromFixture, LanguageWithoutStringsFallsBackToLanguage0AndIsCachedThere)
{
    // The test library holds English and German only; string 16 is in both.
    Use(L"StringFixture.dll");
    SetLanguage(kSimplifiedChinese);
    const std::wstring& text = GetResourceString(16);
    EXPECT_FALSE(text.empty());
    EXPECT_TRUE(IsCached(16, 0));
    EXPECT_FALSE(IsCached(16, 0x0804));
    // Looked up again, and stored again, in the same place.
    EXPECT_EQ(&GetResourceString(16), &text);
}

TEST_F(StringLanguage, CachedStringIsTheSameTextEachTime)
{
    const std::wstring& first = GetResourceString(10511);
    EXPECT_EQ(&GetResourceString(10511), &first);
}

TEST_F(StringLanguage, MissingStringGivesTheSameEmptyTextAndIsLoggedEachTime)
{
    const size_t mark = LogMark();
    const std::wstring& first = GetResourceString(4000);
    const std::wstring& second = GetResourceString(4000);
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&first, &MissingText());
    EXPECT_EQ(CountLinesContaining(LogLinesSince(mark), L"String resource not found (4000)"), 2u);
}

TEST_F(StringFromFixture, ShortAndPlainStringsAndBlockSlots)
{
    Use(L"StringFixture.dll");
    struct Case
    {
        uint32_t id;
        const wchar_t* text;
    };
    const Case cases[] = {
        {16, L"Sixteen"}, // block 2, slot 0
        {17, L"Hi"},      // one word: stored unenciphered
        {18, L"X"},       // one unit
        {19, L"Odd"},     // three units: zero-padded to two words
        {20001, L"a\nb"}, // plain from 20000 up
        {20002, L"x\ny<br>z"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetResourceString(c.id), c.text) << c.id;
}

TEST_F(StringFromFixture, StringOnlyInAnotherLanguageIsFoundThroughLanguage0)
{
    Use(L"StringFixture.dll");
    SetLanguage(kJapanese);
    EXPECT_EQ(GetResourceString(32), L"Nur auf Deutsch");
    EXPECT_TRUE(IsCached(32, 0));
}

TEST_F(StringFromFixture, DamagedStringBlocksAreNeverReadPastTheirEnd)
{
    Use(L"CorruptStrings.dll");
    struct Case
    {
        uint32_t id;
        const wchar_t* text; // null: missing
    };
    const Case cases[] = {
        {16000, nullptr},                // empty slot
        {16001, L"OK"},                  // before the damage
        {16002, nullptr},                // claims 40 units, 3 there
        {16003, nullptr},                // after it: cannot be located
        {16015, nullptr}, {16016, L"Z"}, // odd byte count: the whole units still count
        {16017, nullptr},                // half a length field
        {16032, nullptr},                // a block of one byte
        {16048, nullptr},                // an enciphered entry cut short
        {20816, nullptr},                // a plain entry cut short
    };
    const std::wstring& missing = MissingText();
    for (const Case& c : cases)
    {
        const std::wstring& text = GetResourceString(c.id);
        if (c.text)
            EXPECT_EQ(text, c.text) << c.id;
        else
            EXPECT_EQ(&text, &missing) << c.id;
    }
}

TEST(ConvertBreakTags, TurnsEachTagIntoALineFeedPreferringTheFormWithABlank)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"x<br> y<br>z", L"x\ny<br>z"}, // the bare tag stays: one with a blank was replaced
        {L"a<br>b", L"a\nb"},
        {L"a<br/> b<br/>c", L"a\nb<br/>c"},
        {L"a<br />b", L"a\nb"},
        {L"a<br /> b", L"a\nb"},
        {L"1<br>2<br/>3<br />4", L"1\n2\n3\n4"},
        {L"<BR>", L"<BR>"},
        {L"", L""},
    };
    for (const auto& [input, expected] : cases)
    {
        std::wstring text = input;
        ConvertBreakTags(text);
        EXPECT_EQ(text, expected) << input;
    }
}

TEST_F(StringLanguage, LibraryStoresStringsBelow20000Enciphered)
{
    const std::wstring& text = GetResourceString(10511);
    ASSERT_NE(text.find(L"Ghostscript"), std::wstring::npos);
    ASSERT_NE(g_resourceLibrary, nullptr);
    const HRSRC block = FindResourceExW(g_resourceLibrary, RT_STRING, MAKEINTRESOURCEW(657), 0x0009);
    ASSERT_NE(block, nullptr);
    const auto* units = static_cast<const wchar_t*>(LockResource(LoadResource(g_resourceLibrary, block)));
    const std::wstring stored(units, SizeofResource(g_resourceLibrary, block) / sizeof(wchar_t));
    EXPECT_EQ(stored.find(L"Ghostscript"), std::wstring::npos);
}

TEST_F(StringFromFixture, AStoredTextIsNeverRewrittenByALaterLanguage0LookUp)
{
    // 20020 is German only in the fixture and French only in the executable;
    // each language-0 look-up finds the one of the module searched first.
    Use(L"StringFixture.dll");
    SetLanguage(kJapanese);
    const std::wstring& first = GetResourceString(20020);
    EXPECT_EQ(first, L"Nur deutsch");
    g_primaryModule = nullptr;
    SetLanguage(kSimplifiedChinese);
    const std::wstring& second = GetResourceString(20020);
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(first, L"Nur deutsch");
}

TEST_F(StringFromFixture, StringZeroFoundInLanguage0NeverBecomesTheMissingText)
{
    // As in a process whose first look-up comes before the missing text is seeded.
    {
        const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
        g_stringCache.erase(StringCacheKey{0, 0});
    }
    Use(L"StringFixture.dll"); // string 0 in German only
    SetLanguage(kJapanese);
    EXPECT_EQ(GetResourceString(0), L"");
    EXPECT_EQ(GetResourceString(0xFFF0), L"");
    SetLanguage(kGerman);
    EXPECT_EQ(GetResourceString(0), L"Nullte Zeichenkette");
    EXPECT_EQ(MissingText(), L"");
}

TEST_F(StringLanguage, FirstLookUpsOnSeveralThreadsGiveEachTextOnce)
{
    const uint32_t shared[] = {1, 2, 4, 6, 7, 101, 10269, 10505, 10506, 10507, 10508, 10509, 10510, 10511};
    const uint32_t distinct[] = {135, 10011, 10013, 130, 140, 192, 214, 10259};
    constexpr int kThreads = 8, kRounds = 30;
    SetLanguage(kGerman);
    std::map<uint32_t, std::wstring> expected;
    for (const uint32_t id : shared)
        expected[id] = GetResourceString(id);
    for (const uint32_t id : distinct)
        expected[id] = GetResourceString(id);
    for (int round = 0; round < kRounds; ++round)
    {
        {
            // Every look-up of the round is a first one.
            const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
            std::erase_if(g_stringCache, [](const auto& entry) { return entry.first.id != 0; });
        }
        std::vector<std::map<uint32_t, const std::wstring*>> seen(kThreads);
        RunTogether(kThreads,
                    [&](int thread)
                    {
                        // The shared ids in an order of the thread's own, then its own distinct id.
                        for (size_t i = 0; i < std::size(shared); ++i)
                        {
                            const uint32_t id = shared[(i * 5 + thread) % std::size(shared)];
                            seen[thread][id] = &GetResourceString(id);
                        }
                        const uint32_t own = distinct[thread % std::size(distinct)];
                        seen[thread][own] = &GetResourceString(own);
                    });
        for (int thread = 0; thread < kThreads; ++thread)
            for (const auto& [id, text] : seen[thread])
            {
                EXPECT_EQ(*text, expected[id]) << id << " on thread " << thread << " in round " << round;
                EXPECT_EQ(text, seen[0].count(id) ? seen[0][id] : text) << id << " in round " << round;
                EXPECT_EQ(text, &GetResourceString(id)) << id;
            }
    }
}
