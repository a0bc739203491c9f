#include "dialogs/ToolTipText.h"

#include "resources/Languages.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr int32_t kEnglish = 5;
constexpr int32_t kJapanese = 12;

struct SplitCase
{
    int32_t language;
    const wchar_t* title;
    const wchar_t* text;
    const wchar_t* expectedTitle;
    const wchar_t* expectedText;
};

const SplitCase kSplitCases[] = {
    // Two lines: the word is the title, the sentence the text, as it stands.
    {kEnglish, L"Word\nA sentence without a stop", L"", L"Word", L"A sentence without a stop"},
    {kEnglish, L"Word\nMore", L"Earlier text", L"Word", L"More\nEarlier text"},
    // One sentence: the title without its full stop, and no text.
    {kEnglish, L"One sentence.", L"", L"One sentence", L""},
    // Two sentences: the second loses its leading blank and gains a full stop.
    {kEnglish, L"First sentence. Second one", L"", L"First sentence", L"Second one."},
    {kEnglish, L"Ask. Really?", L"", L"Ask", L"Really?"},
    {kEnglish, L"Shout. Now!", L"", L"Shout", L"Now!"},
    {kEnglish, L"Stops. Many...", L"", L"Stops", L"Many."},
    {kEnglish, L"Only blanks.   ", L"", L"Only blanks", L""},
    // A decimal point is a full stop too.
    {kEnglish, L"Costs 2.50 dollars", L"", L"Costs 2", L"50 dollars."},
    // A title without a line break keeps a text given beside it; the text's
    // first line ends in a full stop, even after a question mark.
    {kEnglish, L"Plain", L"Line one\nLine two", L"Plain", L"Line one.\nLine two"},
    {kEnglish, L"Plain", L"Ask?\nLine two", L"Plain", L"Ask?.\nLine two"},
    {kEnglish, L"Plain", L"Done.\nLine two", L"Plain", L"Done.\nLine two"},
    {kEnglish, L"Plain", L"\nLine two", L"Plain", L"\nLine two"},
    {kEnglish, L"", L"Line one\nLine two", L"", L"Line one.\nLine two"},
    {kEnglish, L"", L"", L"", L""},
    // The ideographic full stop ends sentences; the ASCII one is a plain character.
    {kJapanese, L"\u8a2d\u5b9a\u3002\u6b21\u306e\u6587", L"", L"\u8a2d\u5b9a", L"\u6b21\u306e\u6587\u3002"},
    {kJapanese, L"Costs 2.50 dollars", L"", L"Costs 2.50 dollars", L""},
    {kJapanese, L"Plain", L"Line one.\nLine two", L"Plain", L"Line one.\u3002\nLine two"},
};

class ToolTipText : public ::testing::Test
{
protected:
    void TearDown() override { SetLanguage(kEnglish); }
};
} // namespace

TEST_F(ToolTipText, SplitsTitlesAndSentences)
{
    for (const SplitCase& c : kSplitCases)
    {
        SetLanguage(c.language);
        std::wstring title = c.title, text = c.text;
        SplitToolTipText(title, text);
        EXPECT_EQ(title, c.expectedTitle) << "title of \"" << c.title << "\" / \"" << c.text << "\"";
        EXPECT_EQ(text, c.expectedText) << "text of \"" << c.title << "\" / \"" << c.text << "\"";
    }
}

TEST_F(ToolTipText, CutToFirstLineDropsTheFullStopsOfTheFirstLine)
{
    const struct
    {
        int32_t language;
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {kEnglish, L"", L""},
        {kEnglish, L"On.", L"On."}, // one line stays as it is
        {kEnglish, L"On.\nSwitched on", L"On"},
        {kEnglish, L"On..\n", L"On"},
        {kEnglish, L".\nOnly a stop", L""},
        {kJapanese, L"\u30aa\u30f3\u3002\n\u8aac\u660e", L"\u30aa\u30f3"},
        {kJapanese, L"On.\nx", L"On."},
    };
    for (const auto& c : cases)
    {
        SetLanguage(c.language);
        std::wstring text = c.text;
        CutToFirstLine(text);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

TEST_F(ToolTipText, StateListIsBracketedOnALineOfItsOwn)
{
    const struct
    {
        const wchar_t* text;
        const wchar_t* entries;
        const wchar_t* expected;
    } cases[] = {
        {L"", L", On", L"[On]"},
        {L"Switches it.", L", On", L"Switches it.\n[On]"},
        {L"", L", On, Modified, Default setting", L"[On, Modified, Default setting]"},
        // An entry of one character is left out; so is an empty list.
        {L"Text", L", X", L"Text"},
        {L"Text", L"", L"Text"},
    };
    for (const auto& c : cases)
    {
        std::wstring text = c.text;
        AppendStateList(text, c.entries);
        EXPECT_EQ(text, c.expected) << c.entries;
    }
}
