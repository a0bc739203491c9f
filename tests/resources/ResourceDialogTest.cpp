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
