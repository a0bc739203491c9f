#include "tests/resources/ResourceTestSupport.h"

#include "core/LibraryActivation.h"
#include "core/Strings.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"
#include "resources/ThemeCatalogue.h"

#include <gtest/gtest.h>

namespace
{
constexpr int kMissingId = 999;

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Missing look-ups, whichever test of the program made the first one.
void MissTwice()
{
    HMODULE module = reinterpret_cast<HMODULE>(1);
    EXPECT_EQ(FindResourceInModules(L"TIF", MAKEINTRESOURCEW(kMissingId), &module), nullptr);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(FindResourceExInModules(RT_STRING, MAKEINTRESOURCEW(kMissingId), 0x0009, &module), nullptr);
    EXPECT_EQ(module, nullptr);
}
} // namespace

TEST(ResourceLibrary, FirstMissLoadsTheLibraryOnceFromTheCorrectedFolderAndBuildsTheThemeOnce)
{
    MissTwice();
    ASSERT_NE(g_resourceLibrary, nullptr);
    ASSERT_NE(g_resourceLibraryPath, nullptr);
    // The class key names fixtures\x64\; the library is taken from fixtures\Win32\.
    EXPECT_TRUE(EndsWith(g_resourceLibraryPath, L"\\fixtures\\Win32\\GlintPaneResource.dll"))
        << g_resourceLibraryPath;
    ASSERT_NE(g_themeCatalogue, nullptr);
    const ThemeCatalogue* catalogue = g_themeCatalogue.get();
    const HMODULE library = g_resourceLibrary;

    MissTwice();
    GetResourceString(6);
    EXPECT_EQ(g_resourceLibrary, library);
    EXPECT_EQ(g_themeCatalogue.get(), catalogue);
    const std::vector<std::wstring> all = LogLinesSince(0);
    EXPECT_EQ(CountLinesContaining(all, L"loaded resource DLL"), 1u);
    EXPECT_EQ(CountLinesContaining(all, FormatString(L"Thread %u loaded resource DLL %s",
                                                     GetCurrentThreadId(), g_resourceLibraryPath)),
              1u);

    // The "Theme" setting names the complete theme: its image for 130 is there.
    EXPECT_EQ(catalogue->themePath, FixturePath(L"ThemeComplete.dll"));
    size_t withImages = 0;
    for (const ThemeImage& image : catalogue->images)
        withImages += image.bitmap ? 1 : 0;
    EXPECT_EQ(withImages, 1u);
}

TEST(ResourceLibrary, LookUpsTakeThePrimaryModulesResourceFirst)
{
    HMODULE module = reinterpret_cast<HMODULE>(1);
    // The test program (the host executable, primary module null) holds a "TIF" 130 too.
    const HRSRC own = FindResourceInModules(L"TIF", MAKEINTRESOURCEW(130), &module);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(SizeofResource(nullptr, own), SizeofResource(GetModuleHandleW(nullptr), own));

    ASSERT_NE(FindResourceInModules(L"TIF", MAKEINTRESOURCEW(119), &module), nullptr);
    EXPECT_EQ(module, g_resourceLibrary);
    ASSERT_NE(FindResourceExInModules(RT_DIALOG, MAKEINTRESOURCEW(10100), 0x0011, &module), nullptr);
    EXPECT_EQ(module, g_resourceLibrary);
}

TEST(ResourceLibrary, EachMissIsLogged)
{
    LoadResourceLibrary();
    const size_t mark = LogMark();
    MissTwice();
    const std::vector<std::wstring> lines = LogLinesSince(mark);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(L"ResourceID 999 of type "), std::wstring::npos) << lines[0];
    EXPECT_NE(lines[1].find(L": ResourceID 999 of type 6 not found in resource DLL - "), std::wstring::npos)
        << lines[1];
    EXPECT_EQ(lines[1].find(L"Error "), lines[1].find(L") ") + 2) << lines[1];
}

TEST(ResourceLibrary, InstallFolderComesFromThePrimaryModuleOrTheClassKey)
{
    const std::wstring registered = FixturePath(L"x64\\GlintPaneShell.dll");
    RegisterShellExtension(L"D:\\P\\ext.dll");
    EXPECT_EQ(GetInstallFolder(), L"D:\\P\\");
    UnregisterShellExtension();
    EXPECT_EQ(GetInstallFolder(), L"");

    g_primaryModule = GetModuleHandleW(nullptr);
    EXPECT_EQ(GetInstallFolder() + L"fixtures\\", FixturePath(L""));
    g_primaryModule = nullptr;
    EXPECT_EQ(GetInstallFolder(), L"");

    RegisterShellExtension(registered);
    EXPECT_EQ(GetInstallFolder(), FixturePath(L"x64\\"));
}

TEST(ResourceLibrary, ResourceFilesLoadUnderTheLibrarysOwnActivationContext)
{
    HANDLE outside = nullptr;
    ASSERT_TRUE(GetCurrentActCtx(&outside));
    {
        const LibraryActivation activation;
        ASSERT_TRUE(activation.IsActive());
        HANDLE inside = nullptr;
        ASSERT_TRUE(GetCurrentActCtx(&inside));
        EXPECT_NE(inside, nullptr);
        EXPECT_NE(inside, outside);
        ReleaseActCtx(inside);
    }
    HANDLE after = nullptr;
    ASSERT_TRUE(GetCurrentActCtx(&after));
    EXPECT_EQ(after, outside);
    if (outside)
        ReleaseActCtx(outside);
    if (after)
        ReleaseActCtx(after);
}
