#pragma once
// A registry key of the test's own under HKEY_CURRENT_USER, made to stand in
// for HKEY_CURRENT_USER itself for the length of a test, and deleted after it.
#include "core/Holders.h"
#include "core/Strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct RawValue
{
    bool found = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
};

class RegistrySandbox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = FormatString(L"Software\\GlintPaneTests\\%lu", GetCurrentProcessId());
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  m_root.Put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, m_root.Get()), ERROR_SUCCESS);
    }

    void TearDown() override
    {
        RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
        m_root.Reset();
        RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\GlintPaneTests"); // only when no other run left keys
    }

public:
    // Writes a value below the sandbox as raw bytes.
    static void SetRaw(const wchar_t* subkey, const wchar_t* name, DWORD type, const void* data, DWORD size)
    {
        UniqueHKEY key;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  key.Put(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }

    static RawValue GetRaw(HKEY root, const wchar_t* subkey, const wchar_t* name, REGSAM view = 0)
    {
        RawValue value;
        UniqueHKEY key;
        if (RegOpenKeyExW(root, subkey, 0, KEY_READ | view, key.Put()) != ERROR_SUCCESS)
        {
            key.Detach();
            return value;
        }
        DWORD size = 0;
        if (RegQueryValueExW(key.Get(), name, nullptr, &value.type, nullptr, &size) != ERROR_SUCCESS)
            return value;
        value.bytes.resize(size);
        value.found = RegQueryValueExW(key.Get(), name, nullptr, &value.type, value.bytes.data(), &size) ==
                      ERROR_SUCCESS;
        return value;
    }

    static bool KeyExists(HKEY root, const wchar_t* subkey, REGSAM view = 0)
    {
        UniqueHKEY key;
        const bool found = RegOpenKeyExW(root, subkey, 0, KEY_READ | view, key.Put()) == ERROR_SUCCESS;
        if (!found)
            key.Detach();
        return found;
    }

private:
    std::wstring m_path;
    UniqueHKEY m_root;
};
