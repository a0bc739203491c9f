#include "core/Strings.h"

#include <gtest/gtest.h>

TEST(FormatString, FormatsWideStringArguments)
{
    EXPECT_EQ(FormatString(L"%d-%s", 7, L"x"), L"7-x");
}
