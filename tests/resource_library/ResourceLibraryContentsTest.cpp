// The contents of the product's resource library, GlintPaneResource.dll, as
// the library's dialogs, buttons and tooltips use them, in every UI language
// of the table and under the neutral language; and the custom-action DLL's
// own icon. The resource library stands in as the primary module, so every
// look-up goes through the library's own functions to it.
#include "core/ComPtr.h"
#include "core/ProductSettings.h"
#include "resources/Languages.h"
#include "resources/LoadFlags.h"
#include "resources/LocalizeDialog.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"
#include "resources/TifImages.h"
#include "tests/fixtures/StandIns.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <wincodec.h>

#include <map>
#include <set>
#include <vector>

namespace
{
constexpr int kEnglish = 5;
constexpr WORD kProgressTemplate = 10100;
constexpr int kProgressTextId = 1001;

// Every string that the library shows: button captions, the message dialog's
// title and check box, the Ghostscript question, the cache prompt, the reboot
// offer, the progress dialog, the tooltip states and the tooltip of the
// progress dialog's text (its Cancel button's tooltip is caption 2).
constexpr uint32_t kStringIds[] = {1,     2,     4,     6,     7,     10507, 10508, 10509,
                                   101,   10269, 10510, 10511, 10505, 135,   10506, 10011,
                                   10013, 1001,  130,   140,   192,   214,   10259, 10267};
// Short captions that some languages write as English does.
const std::set<uint32_t> kMayReadAsInEnglish = {1, 7};

// The caption of the Yes button in each language of the table.
const std::map<int, const wchar_t*> kYes = {
    {1, L"نعم"}, {2, L"是"},   {3, L"是"},  {4, L"Ja"},  {5, L"Yes"}, {6, L"Oui"},
    {7, L"Ja"},  {8, L"Ναι"},  {9, L"כן"},  {10, L"हाँ"}, {11, L"Sì"}, {12, L"はい"},
    {13, L"예"}, {14, L"Sim"}, {15, L"Да"}, {16, L"Sí"}, {17, L"Ja"}, {18, L"Так"},
};

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR languages)
{
    reinterpret_cast<std::set<LANGID>*>(languages)->insert(language);
    return TRUE;
}

// The languages in which the module holds the resource, exactly as stored.
std::set<LANGID> LanguagesOf(HMODULE module, LPCWSTR type, WORD name)
{
    std::set<LANGID> languages;
    EnumResourceLanguagesW(module, type, MAKEINTRESOURCEW(name), AddLanguage,
                           reinterpret_cast<LONG_PTR>(&languages));
    return languages;
}

// The indexes of the table's languages, without the automatic choice.
std::vector<int> TableLanguages()
{
    std::vector<int> indexes;
    for (const auto& [index, info] : g_languageTable)
        if (index != 0)
            indexes.push_back(index);
    return indexes;
}

std::wstring Text(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

INT_PTR CALLBACK SilentDialogProc(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

class ResourceLibraryContents : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        s_library = LoadLibraryExW((TestProgramFolder() + L"fixtures\\Win32\\GlintPaneResource.dll").c_str(),
                                   nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(s_library, nullptr);
        g_primaryModule = s_library;
        InitProductSettings(); // gives the key of the enciphered strings
        AddAutomaticLanguage();
        SetLanguage(kEnglish);
        for (const uint32_t id : kStringIds)
            s_english[id] = GetResourceString(id);
    }
    static void TearDownTestSuite()
    {
        g_primaryModule = nullptr;
        FreeLibrary(s_library);
        CoUninitialize();
    }
    void TearDown() override { SetLanguage(kEnglish); }

    static std::set<LANGID> TableLanguagesAndNeutral()
    {
        std::set<LANGID> languages = {LANG_NEUTRAL};
        for (const auto& [index, info] : g_languageTable)
            if (index != 0)
                languages.insert(info.langId);
        return languages;
    }

    static inline HMODULE s_library = nullptr;
    static inline std::map<uint32_t, std::wstring> s_english;
};
} // namespace

TEST_F(ResourceLibraryContents, EveryStringBlockAndTheProgressDialogAreStoredInEachLanguageAndNeutral)
{
    const std::set<LANGID> expected = TableLanguagesAndNeutral();
    ASSERT_EQ(expected.size(), 19u);
    for (const uint32_t id : kStringIds)
        EXPECT_EQ(LanguagesOf(s_library, RT_STRING, static_cast<WORD>(id / 16 + 1)), expected)
            << "string " << id;
    EXPECT_EQ(LanguagesOf(s_library, RT_DIALOG, kProgressTemplate), expected);
}

TEST_F(ResourceLibraryContents, EachLanguageOfTheTableAnswersInThatLanguage)
{
    for (const int index : TableLanguages())
    {
        SetLanguage(index);
        SCOPED_TRACE(testing::Message() << "language " << index);
        EXPECT_EQ(GetResourceString(6), kYes.at(index));
        for (const uint32_t id : kStringIds)
        {
            const std::wstring& text = GetResourceString(id);
            EXPECT_FALSE(text.empty()) << id;
            EXPECT_EQ(text.find(L"<br"), std::wstring::npos) << id;
            if (index == kEnglish)
            {
                EXPECT_EQ(text, s_english[id]) << id;
            }
            else if (!kMayReadAsInEnglish.count(id))
            {
                EXPECT_NE(text, s_english[id]) << id << " is not translated";
            }
        }
    }
}

TEST_F(ResourceLibraryContents, LanguageThatTheLibraryLacksIsAnsweredInEnglishFromTheNeutralLanguage)
{
    // Indonesian for the look-up and for the thread, so that the system's own
    // choice for language 0 finds nothing by the thread's language either.
    constexpr LANGID kIndonesian = 0x0421;
    const LCID locale = GetThreadLocale();
    const LANGID uiLanguage = GetThreadUILanguage();
    SetThreadLocale(MAKELCID(kIndonesian, SORT_DEFAULT));
    SetThreadUILanguage(kIndonesian);
    g_uiLangId = kIndonesian;
    for (const uint32_t id : {6u, 10510u, 10013u})
        EXPECT_EQ(GetResourceString(id), s_english[id]) << id;
    SetThreadUILanguage(uiLanguage);
    SetThreadLocale(locale);
}

TEST_F(ResourceLibraryContents, TextsThatSplitIntoTwoPartsHaveBothInEveryLanguage)
{
    // Command-link captions with their notes, the cache prompt's instruction
    // with its content (it is shown without content), and a tooltip's title with its text.
    for (const int index : TableLanguages())
    {
        SetLanguage(index);
        SCOPED_TRACE(testing::Message() << "language " << index);
        for (const uint32_t id : {10507u, 10508u, 10509u, 10505u, 1001u})
        {
            const std::wstring& text = GetResourceString(id);
            const size_t lineFeed = text.find(L'\n');
            ASSERT_NE(lineFeed, std::wstring::npos) << id;
            EXPECT_GT(lineFeed, 0u) << id;
            EXPECT_LT(lineFeed + 1, text.size()) << id;
            EXPECT_EQ(text.find(L'\n', lineFeed + 1), std::wstring::npos) << id;
        }
    }
}

TEST_F(ResourceLibraryContents, TooltipStatesAndTitlesFitWhatTheTooltipShowsInEveryLanguage)
{
    // A state list of one character is left out, and a title is cut after 98.
    constexpr size_t kLongestTitle = 98;
    for (const int index : TableLanguages())
    {
        SetLanguage(index);
        SCOPED_TRACE(testing::Message() << "language " << index);
        for (const uint32_t id : {130u, 140u, 192u, 214u, 10259u, 10267u})
        {
            const std::wstring& state = GetResourceString(id);
            EXPECT_GE(state.size(), 2u) << id;
            EXPECT_EQ(state.find(L'\n'), std::wstring::npos) << id;
        }
        for (const uint32_t id : {1001u, 2u})
        {
            const std::wstring& tooltip = GetResourceString(id);
            EXPECT_LE(tooltip.substr(0, tooltip.find(L'\n')).size(), kLongestTitle) << id;
        }
    }
}

TEST_F(ResourceLibraryContents, ProgressDialogIsLocalizedInEachLanguageWithItsTitleAndCancelCaption)
{
    const HRSRC found =
        FindResourceExW(s_library, RT_DIALOG, MAKEINTRESOURCEW(kProgressTemplate), LANG_NEUTRAL);
    ASSERT_NE(found, nullptr);
    const auto* neutral = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(s_library, found)));
    const HWND dialog = CreateDialogIndirectParamW(nullptr, neutral, nullptr, SilentDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    const std::wstring englishText = Text(GetDlgItem(dialog, kProgressTextId));
    EXPECT_FALSE(englishText.empty());

    for (const int index : TableLanguages())
    {
        SetLanguage(index);
        SCOPED_TRACE(testing::Message() << "language " << index);
        LocalizeDialog(kProgressTemplate, dialog, 0);
        EXPECT_EQ(Text(dialog), GetResourceString(101));
        EXPECT_EQ(Text(GetDlgItem(dialog, IDCANCEL)), GetResourceString(2));
        const std::wstring text = Text(GetDlgItem(dialog, kProgressTextId));
        EXPECT_FALSE(text.empty());
        if (index != kEnglish)
        {
            EXPECT_NE(text, englishText);
        }
    }
    DestroyWindow(dialog);
}

TEST_F(ResourceLibraryContents, ButtonImagesDecodeAndIconsLoad)
{
    for (const int id : {119, 130, 135, 136, 140, 225})
    {
        ComPtr<IWICBitmapSource> image;
        ASSERT_TRUE(SUCCEEDED(
            LoadWICBitmapFromTIF(&image, id, 0, 0, GUID_WICPixelFormat32bppPBGRA, WICD2D::LR_IGNORETHEME)))
            << "image " << id;
        ASSERT_TRUE(image) << "image " << id;
        UINT width = 0, height = 0;
        ASSERT_TRUE(SUCCEEDED(image->GetSize(&width, &height)));
        EXPECT_GT(width, 0u) << "image " << id;
        EXPECT_EQ(width, height) << "image " << id;
    }
    for (const int id : {101, 142, 180, 211, 214})
        for (const int size : {16, 32, 48})
        {
            const HICON icon = LoadIconResource(id, size, size);
            EXPECT_NE(icon, nullptr) << "icon " << id << " at " << size;
            if (icon)
                DestroyIcon(icon);
        }
}

TEST(CustomActionDllIcon, GroupHoldsFiveSizesAt32BitsPerPixel)
{
#pragma pack(push, 2)
    struct GroupEntry
    {
        BYTE width, height, colorCount, reserved;
        WORD planes, bitCount;
        DWORD bytesInRes;
        WORD id;
    };
    struct GroupHeader
    {
        WORD reserved, type, count;
        GroupEntry entries[1];
    };
#pragma pack(pop)
    const HMODULE dll = LoadLibraryW((TestProgramFolder() + L"..\\GlintPaneCA.dll").c_str());
    ASSERT_NE(dll, nullptr) << "GlintPaneCA.dll not found beside the tests";
    const HRSRC found = FindResourceW(dll, MAKEINTRESOURCEW(102), RT_GROUP_ICON);
    ASSERT_NE(found, nullptr);
    const auto* group = static_cast<const GroupHeader*>(LockResource(LoadResource(dll, found)));
    ASSERT_GE(SizeofResource(dll, found), 6 + 5 * sizeof(GroupEntry));
    ASSERT_EQ(group->count, 5);
    std::set<int> sizes;
    for (int i = 0; i < group->count; ++i)
    {
        const GroupEntry& entry = group->entries[i];
        sizes.insert(entry.width);
        EXPECT_EQ(entry.width, entry.height);
        EXPECT_EQ(entry.bitCount, 32);
        const HRSRC image = FindResourceW(dll, MAKEINTRESOURCEW(entry.id), RT_ICON);
        ASSERT_NE(image, nullptr) << entry.id;
        const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(dll, image)));
        EXPECT_EQ(header->biBitCount, 32);
        EXPECT_EQ(header->biWidth, entry.width);
    }
    EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64}));

    // As the Ghostscript question loads it.
    const HICON icon =
        static_cast<HICON>(LoadImageW(dll, MAKEINTRESOURCEW(102), IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                      GetSystemMetrics(SM_CYICON), LR_CREATEDIBSECTION));
    EXPECT_NE(icon, nullptr);
    if (icon)
        DestroyIcon(icon);
    FreeLibrary(dll);
}
