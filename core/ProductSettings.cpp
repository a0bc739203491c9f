#include "core/ProductSettings.h"

#include "core/InitOrder.h"

#include <array>
#include <string_view>

std::wstring g_productName GLINT_INIT_ORDER(INIT_ORDER_PRODUCT_NAME);
std::wstring g_settingsKeyPath GLINT_INIT_ORDER(INIT_ORDER_SETTINGS_KEY_PATH);
const BYTE* g_stringCipherKey = nullptr;

namespace
{
constexpr int HexDigitValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

constexpr bool IsKeyText(std::string_view hex)
{
    if (hex.size() != 2 * kStringCipherKeySize)
        return false;
    for (const char digit : hex)
        if (HexDigitValue(digit) < 0)
            return false;
    return true;
}

constexpr std::array<BYTE, kStringCipherKeySize> ParseKey(std::string_view hex)
{
    std::array<BYTE, kStringCipherKeySize> key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<BYTE>(HexDigitValue(hex[2 * i]) * 16 + HexDigitValue(hex[2 * i + 1]));
    return key;
}

// The build setting GLINT_STRING_CIPHER_KEY, shared with the resource
// library's build, turned into bytes by the compiler.
static_assert(IsKeyText(GLINT_STRING_CIPHER_KEY_HEX), "GLINT_STRING_CIPHER_KEY must be 32 hex digits");
constexpr std::array<BYTE, kStringCipherKeySize> kStringCipherKey = ParseKey(GLINT_STRING_CIPHER_KEY_HEX);
} // namespace

void InitProductSettings()
{
    g_productName = L"GlintPane";
    if (g_productName.back() != L'\\')
        g_productName += L'\\';
    g_settingsKeyPath = L"Software\\GlintForge\\" + g_productName;
    g_stringCipherKey = kStringCipherKey.data();
}
