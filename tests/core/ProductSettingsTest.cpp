#include "core/ProductSettings.h"
#include "core/StringCipher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ProductSettings, IdentityIsSetAndStaysTheSame)
{
    InitProductSettings();
    EXPECT_EQ(g_productName, L"GlintPane\\");
    EXPECT_EQ(g_settingsKeyPath, L"Software\\GlintForge\\GlintPane\\");
    const BYTE* key = g_stringCipherKey;
    ASSERT_NE(key, nullptr);

    InitProductSettings();
    EXPECT_EQ(g_productName, L"GlintPane\\");
    EXPECT_EQ(g_settingsKeyPath, L"Software\\GlintForge\\GlintPane\\");
    EXPECT_EQ(g_stringCipherKey, key);
}

TEST(ProductSettings, StringKeyIsTheBuildSettingAsReadOnlyBytes)
{
    InitProductSettings();
    const std::string hex = GLINT_STRING_CIPHER_KEY_HEX;
    ASSERT_EQ(hex.size(), 2 * kStringCipherKeySize);
    std::vector<BYTE> expected;
    for (size_t i = 0; i < hex.size(); i += 2)
        expected.push_back(static_cast<BYTE>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    EXPECT_EQ(std::vector<BYTE>(g_stringCipherKey, g_stringCipherKey + kStringCipherKeySize), expected);

    MEMORY_BASIC_INFORMATION memory{};
    ASSERT_NE(VirtualQuery(g_stringCipherKey, &memory, sizeof(memory)), 0u);
    EXPECT_EQ(memory.Protect & (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE), 0u)
        << "protection 0x" << std::hex << memory.Protect;
}

// The build's encipherer and the library read the key's text through the same
// functions; these are the texts the build accepts and the words XXTEA gets.
TEST(ProductSettings, StringKeyTextAndItsWords)
{
    const struct
    {
        const char* text;
        bool isKey;
    } texts[] = {
        {"000102030405060708090a0b0c0d0e0f", true},
        {"000102030405060708090A0B0C0D0E0F", true},
        {"000102030405060708090a0b0c0d0e0", false},   // 31 digits
        {"000102030405060708090a0b0c0d0e0f0", false}, // 33 digits
        {"000102030405060708090a0b0c0d0e0g", false},
        {"", false},
    };
    for (const auto& t : texts)
        EXPECT_EQ(IsStringCipherKeyText(t.text), t.isKey) << t.text;

    const StringCipherKey key = ParseStringCipherKey("000102030405060708090A0B0C0D0E0F");
    EXPECT_EQ(key, ParseStringCipherKey("000102030405060708090a0b0c0d0e0f"));
    EXPECT_EQ(key[10], 0x0A);
    const std::array<uint32_t, 4> words = StringCipherKeyWords(key.data());
    EXPECT_EQ(words, (std::array<uint32_t, 4>{0x03020100, 0x07060504, 0x0B0A0908, 0x0F0E0D0C}));
}
