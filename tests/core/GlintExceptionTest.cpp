#include "core/GlintException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(GlintException, AnswersItsMessageAlsoFromACopy)
{
    auto original = std::make_unique<GlintException>("abc");
    EXPECT_STREQ(original->what(), "abc");
    const GlintException copy = *original;
    original.reset();
    EXPECT_STREQ(copy.what(), "abc");

    try
    {
        throw GlintException(std::string("imaging factory"));
    }
    catch (const std::exception& caught)
    {
        EXPECT_STREQ(caught.what(), "imaging factory");
    }
}
