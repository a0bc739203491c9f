#include "resources/Xxtea.h"

#include <gtest/gtest.h>

#include <vector>

TEST(StringCipher, MatchesThePublishedXxteaVector)
{
    const uint32_t key[4] = {0, 0, 0, 0};
    uint32_t words[2] = {0, 0};
    XxteaCrypt(words, key, 2);
    EXPECT_EQ(words[0], 0x053704ABu);
    EXPECT_EQ(words[1], 0x575D8C80u);
}

TEST(StringCipher, DeciphersWhatItEnciphersForEveryLength)
{
    const uint32_t key[4] = {0x9B2A1F6C, 0xC8307D4E, 0x926F1B5A, 0x5A07D4E3};
    for (int32_t n = 2; n <= 40; ++n)
    {
        std::vector<uint32_t> plain(n);
        for (int32_t i = 0; i < n; ++i)
            plain[i] = 0x01000193u * static_cast<uint32_t>(i + n);
        std::vector<uint32_t> words = plain;
        XxteaCrypt(words.data(), key, n);
        EXPECT_NE(words, plain) << n;
        XxteaCrypt(words.data(), key, -n);
        EXPECT_EQ(words, plain) << n;
    }
}

TEST(StringCipher, OneWordOrNoneIsLeftAlone)
{
    const uint32_t key[4] = {1, 2, 3, 4};
    for (const int32_t n : {-1, 0, 1})
    {
        uint32_t words[2] = {0x12345678, 0x9ABCDEF0};
        XxteaCrypt(words, key, n);
        EXPECT_EQ(words[0], 0x12345678u) << n;
        EXPECT_EQ(words[1], 0x9ABCDEF0u) << n;
    }
}
