#include "core/ProductSettings.h"

#include "core/InitOrder.h"
#include "core/StringCipher.h"

std::wstring g_productName GLINT_INIT_ORDER(INIT_ORDER_PRODUCT_NAME);
std::wstring g_settingsKeyPath GLINT_INIT_ORDER(INIT_ORDER_SETTINGS_KEY_PATH);
const BYTE* g_stringCipherKey = nullptr;

namespace
{
// The build setting GLINT_STRING_CIPHER_KEY, shared with the resource
// library's build, turned into bytes by the compiler.
static_assert(IsStringCipherKeyText(GLINT_STRING_CIPHER_KEY_HEX),
              "GLINT_STRING_CIPHER_KEY must be 32 hex digits");
constexpr StringCipherKey kStringCipherKey = ParseStringCipherKey(GLINT_STRING_CIPHER_KEY_HEX);
} // namespace

void InitProductSettings()
{
    g_productName = L"GlintPane";
    if (g_productName.back() != L'\\')
        g_productName += L'\\';
    g_settingsKeyPath = L"Software\\GlintForge\\" + g_productName;
    g_stringCipherKey = kStringCipherKey.data();
}
