#include "tests/resources/ResourceTestSupport.h"

#include "core/Holders.h"
#include "resources/Languages.h"
#include "resources/LocalizeDialog.h"
#include "resources/ResourceLibrary.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
constexpr WORD kProgressTemplate = 10100;
constexpr int kTextId = 1001, kForeignId = 4242;

std::vector<std::pair<WPARAM, LPARAM>> s_localizeChild;

INT_PTR CALLBACK RecordingDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LOCALIZECHILD)
        s_localizeChild.emplace_back(wParam, lParam);
    return FALSE;
}

std::wstring Text(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    return text;
}

// A live progress dialog made from the English template, with two more
// children: a second Cancel button and one whose id the template lacks.
class LocalizedDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLanguage(5);
        LoadResourceLibrary();
        ASSERT_NE(g_resourceLibrary, nullptr);
        const HRSRC found =
            FindResourceExW(g_resourceLibrary, RT_DIALOG, MAKEINTRESOURCEW(kProgressTemplate), 0x0009);
        ASSERT_NE(found, nullptr);
        const auto* dialogTemplate =
            static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(g_resourceLibrary, found)));
        m_dialog.Reset(CreateDialogIndirectParamW(nullptr, dialogTemplate, nullptr, RecordingDialogProc, 0));
        ASSERT_TRUE(m_dialog);
        m_secondCancel = CreateWindowExW(0, L"BUTTON", L"second", WS_CHILD, 0, 0, 10, 10, m_dialog.Get(),
                                         reinterpret_cast<HMENU>(IDCANCEL), nullptr, nullptr);
        m_foreign = CreateWindowExW(0, L"STATIC", L"keep", WS_CHILD, 0, 0, 10, 10, m_dialog.Get(),
                                    reinterpret_cast<HMENU>(kForeignId), nullptr, nullptr);
        ASSERT_NE(m_secondCancel, nullptr);
        ASSERT_NE(m_foreign, nullptr);
        s_localizeChild.clear();
    }
    void TearDown() override { SetLanguage(5); }

    HWND Item(int id) const { return GetDlgItem(m_dialog.Get(), id); }

    UniqueHWnd m_dialog;
    HWND m_secondCancel = nullptr;
    HWND m_foreign = nullptr;
};
} // namespace

TEST_F(LocalizedDialog, TakesCaptionAndControlTextsFromTheTemplateInTheUILanguage)
{
    SetLanguage(7);
    LocalizeDialog(kProgressTemplate, m_dialog.Get(), 0);
    EXPECT_EQ(Text(m_dialog.Get()), L"GlintPane-Setup");
    EXPECT_EQ(Text(Item(kTextId)), L"Bitte warten Sie, während das Setup arbeitet.");
    // Children that share an id all get the text of the template's control.
    EXPECT_EQ(Text(Item(IDCANCEL)), L"Abbrechen");
    EXPECT_EQ(Text(m_secondCancel), L"Abbrechen");
    EXPECT_EQ(Text(m_foreign), L"keep");
    // One message per direct child, in window order, whatever happened to its text.
    std::vector<std::pair<WPARAM, LPARAM>> expected;
    for (HWND child = GetTopWindow(m_dialog.Get()); child; child = GetWindow(child, GW_HWNDNEXT))
        expected.emplace_back(GetDlgCtrlID(child), reinterpret_cast<LPARAM>(child));
    EXPECT_EQ(expected.size(), 4u);
    EXPECT_EQ(s_localizeChild, expected);
}

TEST_F(LocalizedDialog, SkippedControlsKeepTheirTextsButAreStillOffered)
{
    SetLanguage(12);
    LocalizeDialog(kProgressTemplate, m_dialog.Get(), kTextId, 0);
    EXPECT_EQ(Text(Item(kTextId)), L"Please wait while Setup finishes its work.");
    EXPECT_EQ(Text(Item(IDCANCEL)), L"キャンセル");
    EXPECT_EQ(Text(m_dialog.Get()), L"GlintPane セットアップ");
    size_t offered = 0;
    for (const auto& [id, child] : s_localizeChild)
        offered += id == static_cast<WPARAM>(kTextId) && child == reinterpret_cast<LPARAM>(Item(kTextId));
    EXPECT_EQ(offered, 1u);
}

TEST_F(LocalizedDialog, MissingTemplateChangesNothing)
{
    SetLanguage(7);
    LocalizeDialog(4321, m_dialog.Get(), 0);
    EXPECT_EQ(Text(m_dialog.Get()), L"GlintPane Setup");
    EXPECT_EQ(Text(Item(IDCANCEL)), L"Cancel");
    EXPECT_TRUE(s_localizeChild.empty());
}

namespace
{
constexpr WORD kFixtureTemplate = 4100; // German only, in the string fixture
constexpr int kEmptiedId = 1002;

BOOL CALLBACK CountDialog(HWND window, LPARAM counter)
{
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    *reinterpret_cast<size_t*>(counter) += std::wstring(className) == L"#32770";
    return TRUE;
}

size_t DialogsOfThisThread()
{
    size_t count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountDialog, reinterpret_cast<LPARAM>(&count));
    return count;
}

// The live dialog localized from the fixture's template, which the string
// fixture holds as the primary module.
class FixtureLocalizedDialog : public LocalizedDialog
{
protected:
    void SetUp() override
    {
        LocalizedDialog::SetUp();
        m_module.Reset(LoadLibraryExW(FixturePath(L"StringFixture.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        ASSERT_TRUE(m_module);
        g_primaryModule = m_module.Get();
        m_emptied = CreateWindowExW(0, L"STATIC", L"emptied", WS_CHILD, 0, 0, 10, 10, m_dialog.Get(),
                                    reinterpret_cast<HMENU>(kEmptiedId), nullptr, nullptr);
        ASSERT_NE(m_emptied, nullptr);
    }
    void TearDown() override
    {
        g_primaryModule = nullptr;
        LocalizedDialog::TearDown();
    }

    UniqueHModule m_module;
    HWND m_emptied = nullptr;
};
} // namespace

TEST_F(FixtureLocalizedDialog, ConvertsBreakTagsInControlsOnlyEmptiesEmptyOnesAndDestroysTheTemplate)
{
    SetLanguage(7);
    const size_t dialogs = DialogsOfThisThread();
    LocalizeDialog(kFixtureTemplate, m_dialog.Get(), 0);
    EXPECT_EQ(Text(m_dialog.Get()), L"Titel<br>bleibt"); // the caption as it stands
    EXPECT_EQ(Text(Item(kTextId)), L"Zeile eins\nZeile zwei");
    EXPECT_EQ(Text(m_emptied), L"");
    EXPECT_EQ(Text(Item(IDCANCEL)), L"Cancel"); // the template has no such control
    // The template's own instance is gone again.
    EXPECT_EQ(DialogsOfThisThread(), dialogs);
}

TEST_F(FixtureLocalizedDialog, ATemplateMissingInTheUILanguageIsNotTakenFromAnother)
{
    SetLanguage(12); // the template exists in German only
    LocalizeDialog(kFixtureTemplate, m_dialog.Get(), 0);
    EXPECT_EQ(Text(m_dialog.Get()), L"GlintPane Setup");
    EXPECT_EQ(Text(Item(kTextId)), L"Please wait while Setup finishes its work.");
    EXPECT_EQ(Text(m_emptied), L"emptied");
    EXPECT_TRUE(s_localizeChild.empty());
}
