// The set-up of the resource tests: the class key of the shell extension
// names fixtures\x64\, so the resource library is found under fixtures\Win32\;
// the user's "Theme" setting (in a sandboxed HKEY_CURRENT_USER) names the
// complete theme fixture; the test program stands in as the library's module.
#include "tests/resources/ResourceTestSupport.h"

#include "core/ProductSettings.h"
#include "core/Registry.h"
#include "core/Module.h"
#include "resources/Languages.h"

#include <gtest/gtest.h>
#include <objbase.h>

namespace
{
class ResourceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // The theme's images are decoded with WIC on this thread.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        g_hModule = GetModuleHandleW(nullptr);
        InstallProgramLogSink();
        SandboxCurrentUser();
        InitProductSettings();
        const std::wstring theme = FixturePath(L"ThemeComplete.dll");
        RegistryValue value{HKEY_CURRENT_USER, g_settingsKeyPath.c_str(), L"Theme", REG_SZ, {}, 0};
        value.data = theme.c_str();
        ASSERT_TRUE(SUCCEEDED(WriteRegistryValue(value)));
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
    ::testing::AddGlobalTestEnvironment(new ResourceEnvironment);
} // namespace
