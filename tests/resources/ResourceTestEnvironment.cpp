// The set-up of the resource tests: the resource library is found under
// fixtures\Win32\; the user's "Theme" setting (in a sandboxed
// HKEY_CURRENT_USER) names the complete theme fixture; the test program stands
// in as the library's module.
#include "tests/resources/ResourceTestSupport.h"

#include "core/ProductSettings.h"
#include "core/Registry.h"

#include <gtest/gtest.h>

namespace
{
class ResourceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        BeginResourceTestProcess();
        // Read when the resource library is first loaded, after this set-up.
        const std::wstring theme = FixturePath(L"ThemeComplete.dll");
        RegistryValue value{HKEY_CURRENT_USER, g_settingsKeyPath.c_str(), L"Theme", REG_SZ, {}, 0};
        value.data = theme.c_str();
        ASSERT_TRUE(SUCCEEDED(WriteRegistryValue(value)));
    }

    void TearDown() override { EndResourceTestProcess(); }
};

[[maybe_unused]] ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new ResourceEnvironment);
} // namespace
