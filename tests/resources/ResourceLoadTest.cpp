// The load of the resource library in a process of its own, as a story in
// order: first without the shell extension's class key and without the
// product identity, then with the key.
#include "tests/resources/ResourceTestSupport.h"

#include "core/Module.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"
#include "resources/ThemeCatalogue.h"

#include <gtest/gtest.h>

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
