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

TEST(StringCipher, MatchesTheReferenceAlgorithmWithAKeyAndSeveralWords)
{
    // Computed with the published reference algorithm: with n >= 3 and a key of
    // four different words every key word and both ends of the block take part.
    const uint32_t key[4] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
    struct Case
    {
        std::vector<uint32_t> plain;
        std::vector<uint32_t> enciphered;
    };
    const Case cases[] = {
        {{0x6C6C6548, 0x6F57206F, 0x00646C72}, {0xF447C1CA, 0x860ED049, 0x3A7AAD34}}, // "Hello World"
        {{0x00000000, 0x11111111, 0x22222222, 0x33333333, 0x44444444},
         {0x453A59AF, 0xE05779FF, 0xD2E24D7B, 0xC89076F1, 0xF40F887D}},
    };
    for (const Case& c : cases)
    {
        const int32_t n = static_cast<int32_t>(c.plain.size());
        std::vector<uint32_t> words = c.plain;
        XxteaCrypt(words.data(), key, n);
        EXPECT_EQ(words, c.enciphered) << n;
        XxteaCrypt(words.data(), key, -n);
        EXPECT_EQ(words, c.plain) << n;
    }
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
