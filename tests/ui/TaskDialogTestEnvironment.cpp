// The set-up of the toolkit tests: the test program stands in as the
// library's module (its manifest gives the library's activation context),
// HKEY_CURRENT_USER is sandboxed, and the shell extension's class key names
// fixtures\x64\, so the product's resource library is found under fixtures\Win32\.
#include "tests/resources/ResourceTestSupport.h"

#include "core/ProductSettings.h"
#include "core/Module.h"
#include "resources/Languages.h"

#include <gtest/gtest.h>
#include <objbase.h>

namespace
{
class UiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The button images are decoded with WIC on this thread.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        g_hModule = GetModuleHandleW(nullptr);
        InstallProgramLogSink();
        SandboxCurrentUser();
        InitProductSettings();
        RegisterShellExtension(FixturePath(L"x64\\GlintPaneShell.dll"));
        SetLanguage(5);
    }

    void TearDown() override
    {
        UnregisterShellExtension();
        EndCurrentUserSandbox();
    }
};

[[maybe_unused]] ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new UiEnvironment);
} // namespace
