// The load of the resource library in a process of its own, as a story in
// order: first without the shell extension's class key and without the
// product identity, then with the key, then with the identity and a theme,
// the library unloaded again before each of the last steps.
#include "tests/resources/ResourceTestSupport.h"

#include "core/Module.h"
#include "core/ProductSettings.h"
#include "core/Registry.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"
#include "resources/ThemeCatalogue.h"
#include "resources/TifImages.h"

#include <gtest/gtest.h>
#include <objbase.h>

#include <atomic>

namespace
{
class LoadEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_hModule = GetModuleHandleW(nullptr);
        InstallProgramLogSink();
        UnregisterShellExtension();
    }
    void TearDown() override { UnregisterShellExtension(); }
};

[[maybe_unused]] ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new LoadEnvironment);

void Miss()
{
    HMODULE module;
    EXPECT_EQ(FindResourceInModules(L"TIF", MAKEINTRESOURCEW(999), &module), nullptr);
}
} // namespace

TEST(ResourceLoad, WithoutTheLibraryEveryMissTriesAgainAndIsLogged)
{
    const size_t mark = LogMark();
    Miss();
    Miss();
    EXPECT_EQ(g_resourceLibrary, nullptr);
    EXPECT_EQ(g_resourceLibraryPath, nullptr);
    EXPECT_TRUE(GetResourceString(6).empty());
    const std::vector<std::wstring> lines = LogLinesSince(mark);
    EXPECT_EQ(CountLinesContaining(lines, L"ResourceID 999 of type"), 2u);
    EXPECT_EQ(CountLinesContaining(lines, L"loaded resource DLL"), 0u);
}

TEST(ResourceLoad, OnceTheLibraryCanBeFoundTheNextMissLoadsItButWithoutIdentityBuildsNoTheme)
{
    RegisterShellExtension(FixturePath(L"Win32\\GlintPaneShell.dll"));
    const size_t mark = LogMark();
    Miss();
    ASSERT_NE(g_resourceLibrary, nullptr);
    EXPECT_EQ(g_themeCatalogue, nullptr);
    Miss();
    EXPECT_EQ(CountLinesContaining(LogLinesSince(mark), L"loaded resource DLL"), 1u);
    // Strings below 20000 cannot be deciphered without the product identity's
    // key and count as missing; those of one word are stored as they are.
    EXPECT_TRUE(GetResourceString(6).empty());
    EXPECT_EQ(GetResourceString(1), L"OK");
}

namespace
{
// The product identity and a "Theme" setting naming the theme of id 135.
class WithIdentityAndTheme : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        SandboxCurrentUser();
        InitProductSettings();
        const std::wstring theme = FixturePath(L"ThemeButton135.dll");
        RegistryValue value{HKEY_CURRENT_USER, g_settingsKeyPath.c_str(), L"Theme", REG_SZ, {}, 0};
        value.data = theme.c_str();
        ASSERT_TRUE(SUCCEEDED(WriteRegistryValue(value)));
    }
    static void TearDownTestSuite()
    {
        ForgetResourceLibrary();
        EndCurrentUserSandbox();
    }
    void SetUp() override { ForgetResourceLibrary(); }
};
} // namespace

TEST_F(WithIdentityAndTheme, FirstMissesOnSeveralThreadsLoadTheLibraryAndTheThemeOnce)
{
    const size_t mark = LogMark();
    std::atomic<int> found = 0;
    RunTogether(8,
                [&](int)
                {
                    HMODULE module = nullptr;
                    if (FindResourceInModules(L"TIF", MAKEINTRESOURCEW(135), &module) && module)
                        ++found;
                });
    EXPECT_EQ(found, 8);
    EXPECT_EQ(CountLinesContaining(LogLinesSince(mark), L"loaded resource DLL"), 1u);
    EXPECT_NE(LoadedThemeCatalogue(), nullptr);
}

TEST_F(WithIdentityAndTheme, TheImageRequestThatLoadsTheLibraryTakesTheThemesImage)
{
    for (int request = 0; request < 2; ++request)
    {
        ComPtr<IWICBitmapSource> image;
        ASSERT_EQ(LoadWICBitmapFromTIF(&image, 135, 0, 0, GUID_WICPixelFormat32bppPBGRA), S_OK);
        ASSERT_TRUE(image);
        UINT width = 0, height = 0;
        image->GetSize(&width, &height);
        EXPECT_EQ(width, 24u) << "request " << request << ": the library's image, not the theme's";
    }
    ASSERT_NE(LoadedThemeCatalogue(), nullptr);
    EXPECT_TRUE(g_tifCache.empty());
}
