// The set-up of the toolkit tests: the test program stands in as the
// library's module (its manifest gives the library's activation context),
// HKEY_CURRENT_USER is sandboxed, and the product's resource library is found
// under fixtures\Win32\.
#include "tests/resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class UiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { BeginResourceTestProcess(); }
    void TearDown() override { EndResourceTestProcess(); }
};

[[maybe_unused]] ::testing::Environment* const s_environment =
    ::testing::AddGlobalTestEnvironment(new UiEnvironment);
} // namespace
