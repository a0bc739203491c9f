#include "core/ProductSettings.h"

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
