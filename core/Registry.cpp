#include "core/Registry.h"

#include "core/Holders.h"
#include "core/Verify.h"

#include <cwchar>

namespace
{
// The library is a 32-bit module: KEY_WOW64_64KEY gives it the 64-bit view on 64-bit Windows.
constexpr REGSAM kReadAccess64 = KEY_READ | KEY_WOW64_64KEY;
constexpr REGSAM kWriteAccess64 = KEY_ALL_ACCESS | KEY_WOW64_64KEY;

bool IsNullOrEmpty(const wchar_t* text)
{
    return !text || !*text;
}

// Opens root\subkey in the view (a KEY_WOW64_* flag) and asks for the value's size in
// bytes. An empty key when the root or subkey is missing, the key cannot be
// opened, or the value cannot be queried or holds nothing.
UniqueHKEY OpenValueForRead(HKEY root, const wchar_t* subkey, const wchar_t* name, REGSAM view, DWORD& size)
{
    size = 0;
    if (!root || IsNullOrEmpty(subkey))
        return {};
    UniqueHKEY key = OpenRegistryKey(root, subkey, KEY_READ | view);
    if (!key || RegQueryValueExW(key.Get(), name, nullptr, nullptr, nullptr, &size) != ERROR_SUCCESS ||
        size == 0)
        return {};
    return key;
}
} // namespace

UniqueHKEY OpenRegistryKey(HKEY root, const wchar_t* subkey, REGSAM access)
{
    UniqueHKEY key;
    // The handle that a failed open leaves behind is no key of ours.
    if (RegOpenKeyExW(root, subkey, 0, access, key.Put()) != ERROR_SUCCESS)
        key.Detach();
    return key;
}

bool ReadRegistryDword(const wchar_t* subkey, const wchar_t* name, DWORD* value)
{
    if (IsNullOrEmpty(subkey) || IsNullOrEmpty(name) || !value)
        return false;
    const UniqueHKEY key = OpenRegistryKey(HKEY_CURRENT_USER, subkey, KEY_READ);
    if (!key)
        return false;
    // Read into a local: a failed query leaves the caller's DWORD as it was.
    DWORD read = 0;
    DWORD size = sizeof(read);
    if (RegQueryValueExW(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(&read), &size) !=
        ERROR_SUCCESS)
        return false;
    *value = read;
    return true;
}

DWORD ReadLanguageSetting(const wchar_t* subkey)
{
    if (IsNullOrEmpty(subkey))
        return 0;
    const UniqueHKEY key = OpenRegistryKey(HKEY_CURRENT_USER, subkey, kReadAccess64);
    if (!key)
        return 0;
    // Only a DWORD is an index: four bytes of text or binary data would make
    // some other number (the text "7" reads as 55). A failed query (a longer
    // value) gives 0, not whatever the query left in the buffer.
    DWORD language = 0;
    DWORD size = sizeof(language);
    DWORD type = REG_NONE;
    if (RegQueryValueExW(key.Get(), L"Language", nullptr, &type, reinterpret_cast<BYTE*>(&language), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD)
        return 0;
    return language;
}

std::wstring ReadRegistryString(HKEY root, const wchar_t* subkey, const wchar_t* name, REGSAM view)
{
    DWORD size;
    const UniqueHKEY key = OpenValueForRead(root, subkey, name, view, size);
    if (!key)
        return {};
    // Room for the value's bytes, rounded up to whole characters; an odd last byte is dropped below.
    std::vector<wchar_t> buffer((size + 1) / sizeof(wchar_t), L'\0');
    if (RegQueryValueExW(key.Get(), name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
        ERROR_SUCCESS)
        return {};
    // A value stored without a terminating zero gives all its characters and nothing beyond.
    return std::wstring(buffer.data(), wcsnlen(buffer.data(), size / sizeof(wchar_t)));
}

std::vector<BYTE> ReadRegistryBinary(HKEY root, const wchar_t* subkey, const wchar_t* name)
{
    DWORD size;
    const UniqueHKEY key = OpenValueForRead(root, subkey, name, KEY_WOW64_64KEY, size);
    if (!key)
        return {};
    std::vector<BYTE> bytes(size, 0);
    const LONG error = RegQueryValueExW(key.Get(), name, nullptr, nullptr, bytes.data(), &size);
    if (error != ERROR_SUCCESS)
    {
        const HRESULT hr = HResultFromWin32(static_cast<DWORD>(error));
        VerifyFailed(L"hr", hr, L"" __FILE__, __LINE__);
        return {};
    }
    // The value may have shrunk since its size was asked.
    bytes.resize(size);
    return bytes;
}

HRESULT WriteRegistryValue(const RegistryValue& value)
{
    UniqueHKEY key;
    const LONG error =
        RegCreateKeyExW(value.root, value.subkey, 0, nullptr, 0, kWriteAccess64, nullptr, key.Put(), nullptr);
    if (error != ERROR_SUCCESS)
    {
        key.Detach();
        return HResultFromWin32(static_cast<DWORD>(error));
    }
    // The result of each write is not looked at: only the key's creation is reported.
    switch (value.type)
    {
    case REG_SZ:
    case REG_EXPAND_SZ:
        if (value.data)
        {
            const auto* text = static_cast<const wchar_t*>(value.data);
            const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
            RegSetValueExW(key.Get(), value.name, 0, value.type, static_cast<const BYTE*>(value.data), bytes);
        }
        else if (value.name)
        {
            RegSetValueExW(key.Get(), value.name, 0, value.type, nullptr, 0);
        }
        break;
    case REG_DWORD:
        RegSetValueExW(key.Get(), value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.dword),
                       sizeof(value.dword));
        break;
    case REG_BINARY:
    case REG_NONE:
        RegSetValueExW(key.Get(), value.name, 0, value.type, static_cast<const BYTE*>(value.data),
                       value.size);
        break;
    default:
        break;
    }
    return S_OK;
}
