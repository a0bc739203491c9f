#pragma once
// What the enciphered string resources share with the build that enciphers
// them: the key's text form and the id from which strings are stored as
// plain text. Plain C++17, so that the build-time encipherer in tools/ uses
// this one header too: if either side changed alone, nothing would decipher.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// Strings with ids from this one up are stored as plain text; those below
// (when longer than one 32-bit word) are enciphered with XXTEA.
inline constexpr uint32_t kFirstPlainStringId = 20000;

// The key: 16 bytes, written as 32 hex digits (either case).
inline constexpr size_t kStringCipherKeySize = 16;
using StringCipherKey = std::array<uint8_t, kStringCipherKeySize>;

namespace StringCipherDetail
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
} // namespace StringCipherDetail

// Whether hex is a key's text.
constexpr bool IsStringCipherKeyText(std::string_view hex)
{
    if (hex.size() != 2 * kStringCipherKeySize)
        return false;
    for (const char digit : hex)
        if (StringCipherDetail::HexDigitValue(digit) < 0)
            return false;
    return true;
}

// The key's bytes; hex must be a key's text.
constexpr StringCipherKey ParseStringCipherKey(std::string_view hex)
{
    StringCipherKey key{};
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<uint8_t>(StringCipherDetail::HexDigitValue(hex[2 * i]) * 16 +
                                      StringCipherDetail::HexDigitValue(hex[2 * i + 1]));
    return key;
}

// The key as XXTEA takes it: its bytes as four little-endian 32-bit words.
constexpr std::array<uint32_t, 4> StringCipherKeyWords(const uint8_t* key)
{
    std::array<uint32_t, 4> words{};
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint32_t{key[4 * i]} | uint32_t{key[4 * i + 1]} << 8 | uint32_t{key[4 * i + 2]} << 16 |
                   uint32_t{key[4 * i + 3]} << 24;
    return words;
}
