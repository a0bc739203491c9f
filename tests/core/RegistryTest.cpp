#include "core/ProductSettings.h"
#include "core/Registry.h"
#include "core/Verify.h"
#include "tests/core/RegistrySandbox.h"
#include "tests/core/TestLogSink.h"

#include <sddl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
std::vector<BYTE> TextBytes(const std::wstring& text, bool withZero = true)
{
    const auto* begin = reinterpret_cast<const BYTE*>(text.c_str());
    return std::vector<BYTE>(begin, begin + (text.size() + (withZero ? 1 : 0)) * sizeof(wchar_t));
}

RegistryValue TextValue(HKEY root, const wchar_t* subkey, const wchar_t* name, DWORD type,
                        const wchar_t* text)
{
    RegistryValue value{root, subkey, name, type, {}, 0};
    value.data = text;
    return value;
}

RegistryValue BytesValue(const wchar_t* subkey, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    RegistryValue value{HKEY_CURRENT_USER, subkey, name, type, {}, size};
    value.data = data;
    return value;
}

RegistryValue DwordValue(const wchar_t* subkey, const wchar_t* name, DWORD number)
{
    RegistryValue value{HKEY_CURRENT_USER, subkey, name, REG_DWORD, {}, 0};
    value.dword = number;
    return value;
}

const BYTE kThreeBytes[] = {1, 2, 3};
} // namespace

using ReadRegistryString_ = RegistrySandbox;
TEST_F(ReadRegistryString_, GivesTheTextUpToItsZeroAndNeverBeyondTheValue)
{
    const std::wstring abc = L"abc";
    const std::wstring embedded(L"ab\0cd", 5);
    const std::wstring odd = L"abcd"; // 7 of its bytes: the last character is cut in half
    const std::wstring longText(40000, L'x');
    SetRaw(L"Strings", L"Text", REG_SZ, abc.c_str(), 8);
    SetRaw(L"Strings", L"NoZero", REG_SZ, abc.c_str(), 6);
    SetRaw(L"Strings", L"OddLength", REG_BINARY, odd.c_str(), 7);
    SetRaw(L"Strings", L"OneByte", REG_BINARY, abc.c_str(), 1);
    SetRaw(L"Strings", L"Embedded", REG_SZ, embedded.c_str(), 12);
    SetRaw(L"Strings", L"Expand", REG_EXPAND_SZ, L"%TEMP%", 14);
    SetRaw(L"Strings", L"Empty", REG_SZ, nullptr, 0);
    SetRaw(L"Strings", L"Long", REG_SZ, longText.c_str(), 80000); // no terminating zero either
    SetRaw(L"Strings", nullptr, REG_SZ, L"default", 16);

    struct Case
    {
        const wchar_t* name;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"Text", L"abc"},     {L"NoZero", L"abc"},    {L"OddLength", L"abc"}, {L"OneByte", L""},
        {L"Embedded", L"ab"},  {L"Expand", L"%TEMP%"}, {L"Empty", L""},        {L"Long", longText},
        {nullptr, L"default"}, {L"Missing", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, L"Strings", c.name), c.expected)
            << (c.name ? c.name : L"(default)");
}

TEST_F(ReadRegistryString_, MissingKeyNullRootAndNullOrEmptySubkeyGiveTheEmptyString)
{
    // The sandbox root has a default value, which a null or empty subkey would otherwise reach.
    SetRaw(L"", nullptr, REG_SZ, L"root", 10);
    SetRaw(L"Strings", L"Text", REG_SZ, L"abc", 8);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, L"NoSuchKey", L"Text"), L"");
    EXPECT_EQ(ReadRegistryString(nullptr, L"Strings", L"Text"), L"");
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, L"", nullptr), L"");
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, nullptr, nullptr), L"");
}

using ReadRegistryBinary_ = RegistrySandbox;
TEST_F(ReadRegistryBinary_, GivesTheValueBytesOrNothing)
{
    SetRaw(L"", L"Bytes", REG_BINARY, kThreeBytes, 3);
    SetRaw(L"Binary", L"Bytes", REG_BINARY, kThreeBytes, 3);
    SetRaw(L"Binary", L"Text", REG_SZ, L"ab", 6);
    SetRaw(L"Binary", L"Empty", REG_BINARY, nullptr, 0);
    EXPECT_EQ(ReadRegistryBinary(HKEY_CURRENT_USER, L"Binary", L"Bytes"), std::vector<BYTE>({1, 2, 3}));
    EXPECT_EQ(ReadRegistryBinary(HKEY_CURRENT_USER, L"Binary", L"Text"), TextBytes(L"ab"));
    EXPECT_TRUE(ReadRegistryBinary(HKEY_CURRENT_USER, L"Binary", L"Empty").empty());
    EXPECT_TRUE(ReadRegistryBinary(HKEY_CURRENT_USER, L"Binary", L"Missing").empty());
    EXPECT_TRUE(ReadRegistryBinary(HKEY_CURRENT_USER, L"NoSuchKey", L"Bytes").empty());
    EXPECT_TRUE(ReadRegistryBinary(nullptr, L"Binary", L"Bytes").empty());
    EXPECT_TRUE(ReadRegistryBinary(HKEY_CURRENT_USER, L"", L"Bytes").empty());
    EXPECT_TRUE(ReadRegistryBinary(HKEY_CURRENT_USER, nullptr, L"Bytes").empty());
}

TEST_F(ReadRegistryBinary_, ValueThatGrowsBetweenSizeAndReadIsReportedAndGivesNothing)
{
    // Another thread rewrites the value between one byte and 4 KB while it is read.
    const std::vector<BYTE> small(1, 0x11), large(4096, 0x22);
    SetRaw(L"Race", L"Bytes", REG_BINARY, small.data(), 1);
    InstalledLogSink sink;
    std::atomic<bool> done{false};
    std::thread writer(
        [&]
        {
            UniqueHKEY key;
            RegOpenKeyExW(HKEY_CURRENT_USER, L"Race", 0, KEY_SET_VALUE, key.Put());
            for (int i = 0; !done; ++i)
            {
                const std::vector<BYTE>& bytes = i % 2 ? large : small;
                RegSetValueExW(key.Get(), L"Bytes", 0, REG_BINARY, bytes.data(),
                               static_cast<DWORD>(bytes.size()));
            }
        });
    int empty = 0;
    for (int i = 0; i < 3000; ++i)
    {
        const std::vector<BYTE> bytes = ReadRegistryBinary(HKEY_CURRENT_USER, L"Race", L"Bytes");
        if (bytes.empty())
            ++empty;
        else
            EXPECT_TRUE(bytes == small || bytes == large) << bytes.size() << " bytes";
    }
    done = true;
    writer.join();

    // Every read that failed after the size was asked is reported once, as the step "hr".
    const auto lines = sink->Lines();
    EXPECT_EQ(lines.size(), static_cast<size_t>(empty));
    for (const std::wstring& line : lines)
    {
        EXPECT_NE(line.find(L"VERIFY failed: core/Registry.cpp:"), std::wstring::npos) << line;
        EXPECT_NE(line.find(L" : hr => "), std::wstring::npos) << line;
        EXPECT_TRUE(line.ends_with(L"0x800700ea\n")) << line;
    }
    if (empty == 0)
        GTEST_SKIP() << "the value never grew between a read's two queries in this run";
}

using ReadRegistryDword_ = RegistrySandbox;
TEST_F(ReadRegistryDword_, ReadsAtMostFourBytesAndLeavesTheDwordOnFailure)
{
    const DWORD number = 0x01020304;
    const ULONGLONG wide = 0x1122334455667788ull;
    const BYTE two[] = {0x34, 0x12};
    SetRaw(L"Numbers", L"Dword", REG_DWORD, &number, 4);
    SetRaw(L"Numbers", L"Qword", REG_QWORD, &wide, 8);
    SetRaw(L"Numbers", L"Short", REG_BINARY, two, 2);

    struct Case
    {
        const wchar_t* subkey;
        const wchar_t* name;
        bool read;
        DWORD expected;
    };
    const Case cases[] = {
        {L"Numbers", L"Dword", true, number}, {L"Numbers", L"Short", true, 0x1234},
        {L"Numbers", L"Qword", false, 0},     {L"Numbers", L"Missing", false, 0},
        {L"NoSuchKey", L"Dword", false, 0},
    };
    for (const Case& c : cases)
    {
        DWORD value = 0xCCCCCCCC;
        EXPECT_EQ(ReadRegistryDword(c.subkey, c.name, &value), c.read) << c.subkey << L"\\" << c.name;
        EXPECT_EQ(value, c.read ? c.expected : 0xCCCCCCCC) << c.subkey << L"\\" << c.name;
    }
}

TEST_F(ReadRegistryDword_, NullOrEmptySubkeyOrNameOpensNothing)
{
    // Values that an unguarded open of HKEY_CURRENT_USER itself, or a query of
    // the default value, would find.
    const DWORD number = 9;
    SetRaw(L"", L"Probe", REG_DWORD, &number, 4);
    SetRaw(L"Numbers", nullptr, REG_DWORD, &number, 4);
    const struct
    {
        const wchar_t* subkey;
        const wchar_t* name;
    } cases[] = {{L"", L"Probe"}, {nullptr, L"Probe"}, {L"Numbers", L""}, {L"Numbers", nullptr}};
    for (const auto& c : cases)
    {
        DWORD value = 0xCCCCCCCC;
        EXPECT_FALSE(ReadRegistryDword(c.subkey, c.name, &value));
        EXPECT_EQ(value, 0xCCCCCCCC);
    }
}

using ReadLanguageSetting_ = RegistrySandbox;
TEST_F(ReadLanguageSetting_, GivesTheLanguageOrZero)
{
    const DWORD five = 5, seven = 7;
    const ULONGLONG wide = 0x1122334455667788ull;
    SetRaw(L"", L"Language", REG_DWORD, &seven, 4);
    SetRaw(L"User", L"Language", REG_DWORD, &five, 4);
    SetRaw(L"NoLanguage", L"Other", REG_DWORD, &five, 4);
    SetRaw(L"LongLanguage", L"Language", REG_QWORD, &wide, 8);
    // Four bytes that are no DWORD: the text "7" would read as 55, and
    // bytes as whatever number they happen to make.
    SetRaw(L"TextLanguage", L"Language", REG_SZ, L"7", 4);
    SetRaw(L"BytesLanguage", L"Language", REG_BINARY, &seven, 4);
    EXPECT_EQ(ReadLanguageSetting(L"User"), 5u);
    EXPECT_EQ(ReadLanguageSetting(L"NoLanguage"), 0u);
    EXPECT_EQ(ReadLanguageSetting(L"NoSuchKey"), 0u);
    EXPECT_EQ(ReadLanguageSetting(L"LongLanguage"), 0u);
    EXPECT_EQ(ReadLanguageSetting(L"TextLanguage"), 0u);
    EXPECT_EQ(ReadLanguageSetting(L"BytesLanguage"), 0u);
    // The sandbox root's own "Language" is not reached by a null or empty subkey.
    EXPECT_EQ(ReadLanguageSetting(L""), 0u);
    EXPECT_EQ(ReadLanguageSetting(nullptr), 0u);
}

TEST_F(ReadLanguageSetting_, ReadsTheProductsUserKey)
{
    InitProductSettings();
    const std::wstring userKey = g_settingsKeyPath + L"User";
    const DWORD language = 3;
    SetRaw(userKey.c_str(), L"Language", REG_DWORD, &language, 4);
    EXPECT_EQ(ReadLanguageSetting(userKey.c_str()), 3u);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\GlintForge\\GlintPane\\User"));
}

using WriteRegistryValue_ = RegistrySandbox;
TEST_F(WriteRegistryValue_, WritesEachTypeAsTheRecordDescribesIt)
{
    const DWORD number = 0x12345678;
    struct Case
    {
        RegistryValue value;
        bool written;
        DWORD type;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {TextValue(HKEY_CURRENT_USER, L"Write\\Text", L"Name", REG_SZ, L"abc"), true, REG_SZ,
         TextBytes(L"abc")},
        {TextValue(HKEY_CURRENT_USER, L"Write\\Expand", L"Name", REG_EXPAND_SZ, L"%TEMP%"), true,
         REG_EXPAND_SZ, TextBytes(L"%TEMP%")},
        {TextValue(HKEY_CURRENT_USER, L"Write\\Default", nullptr, REG_SZ, L"def"), true, REG_SZ,
         TextBytes(L"def")},
        {TextValue(HKEY_CURRENT_USER, L"Write\\NullData", L"Name", REG_SZ, nullptr), true, REG_SZ, {}},
        {TextValue(HKEY_CURRENT_USER, L"Write\\NullDataNoName", nullptr, REG_SZ, nullptr), false, 0, {}},
        {DwordValue(L"Write\\Dword", L"Name", number), true, REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {BytesValue(L"Write\\Binary", L"Name", REG_BINARY, kThreeBytes, 3), true, REG_BINARY, {1, 2, 3}},
        {BytesValue(L"Write\\None", L"Name", REG_NONE, kThreeBytes, 2), true, REG_NONE, {1, 2}},
        {TextValue(HKEY_CURRENT_USER, L"Write\\Multi", L"Name", REG_MULTI_SZ, L"a\0"), false, 0, {}},
        {BytesValue(L"Write\\Qword", L"Name", REG_QWORD, &number, 4), false, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.value.subkey);
        EXPECT_EQ(WriteRegistryValue(c.value), S_OK);
        EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, c.value.subkey));
        const RawValue raw = GetRaw(HKEY_CURRENT_USER, c.value.subkey, c.value.name);
        EXPECT_EQ(raw.found, c.written);
        if (c.written)
        {
            EXPECT_EQ(raw.type, c.type);
            EXPECT_EQ(raw.bytes, c.bytes);
        }
    }
}

TEST_F(WriteRegistryValue_, KeyThatCannotBeOpenedForWritingGivesAccessDenied)
{
    // A key that everyone may read and delete, but nobody may write.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KRSDWDRC;;;WD)",
                                                                     SDDL_REVISION_1, &descriptor, nullptr));
    UniqueHLocal descriptorOwner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), descriptor, FALSE};
    UniqueHKEY locked;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Locked", 0, nullptr, 0, KEY_READ, &attributes,
                              locked.Put(), nullptr),
              ERROR_SUCCESS);
    locked.Reset();
    UniqueHKEY probe;
    const LONG probeResult = RegOpenKeyExW(HKEY_CURRENT_USER, L"Locked", 0, KEY_SET_VALUE, probe.Put());
    if (probeResult == ERROR_SUCCESS)
        GTEST_SKIP() << "Wine 8 does not check registry access: a key gets its default security descriptor "
                        "whatever is asked for, and every token gets full access to it";
    probe.Detach();
    ASSERT_EQ(probeResult, ERROR_ACCESS_DENIED);

    EXPECT_EQ(WriteRegistryValue(TextValue(HKEY_CURRENT_USER, L"Locked", L"Name", REG_SZ, L"abc")),
              static_cast<HRESULT>(0x80070005));
    EXPECT_FALSE(GetRaw(HKEY_CURRENT_USER, L"Locked", L"Name").found);
    EXPECT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Locked"), ERROR_SUCCESS);
}

TEST_F(WriteRegistryValue_, KeyThatCannotBeCreatedGivesItsError)
{
    EXPECT_EQ(WriteRegistryValue(TextValue(nullptr, L"Write", L"Name", REG_SZ, L"abc")),
              HResultFromWin32(ERROR_INVALID_HANDLE));
}

// The library is a 32-bit module: on 64-bit Windows its registry access goes
// to the 64-bit view, where HKLM\Software is not the 32-bit program's own.
class RegistryViews : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BOOL wow64 = FALSE;
        IsWow64Process(GetCurrentProcess(), &wow64);
        m_wow64 = wow64 != FALSE;
        m_path = FormatString(L"Software\\GlintPaneTests-%lu", GetCurrentProcessId());
    }
    void TearDown() override
    {
        for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY})
        {
            UniqueHKEY key;
            if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), 0, KEY_ALL_ACCESS | view, key.Put()) ==
                ERROR_SUCCESS)
            {
                RegDeleteTreeW(key.Get(), nullptr);
                key.Reset();
                RegDeleteKeyExW(HKEY_LOCAL_MACHINE, m_path.c_str(), view, 0);
            }
            else
                key.Detach();
        }
    }

    std::wstring Path(const wchar_t* subkey) const { return m_path + L"\\" + subkey; }

    bool m_wow64 = false;
    std::wstring m_path;
};

TEST_F(RegistryViews, WriteGoesToTheSixtyFourBitView)
{
    const std::wstring path = Path(L"Written");
    ASSERT_EQ(WriteRegistryValue(TextValue(HKEY_LOCAL_MACHINE, path.c_str(), L"Where", REG_SZ, L"here")),
              S_OK);
    EXPECT_EQ(RegistrySandbox::GetRaw(HKEY_LOCAL_MACHINE, path.c_str(), L"Where", KEY_WOW64_64KEY).bytes,
              TextBytes(L"here"));
    EXPECT_EQ(RegistrySandbox::KeyExists(HKEY_LOCAL_MACHINE, path.c_str(), KEY_WOW64_32KEY), !m_wow64);
}

TEST_F(RegistryViews, ReadsComeFromTheSixtyFourBitView)
{
    // A key in the 32-bit view only (on 32-bit Windows there is only that one).
    const std::wstring path = Path(L"Only32");
    UniqueHKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr, key.Put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key.Get(), L"Where", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"32"), 6),
              ERROR_SUCCESS);
    key.Reset();
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, path.c_str(), L"Where"), m_wow64 ? L"" : L"32");
    EXPECT_EQ(ReadRegistryBinary(HKEY_LOCAL_MACHINE, path.c_str(), L"Where").size(), m_wow64 ? 0u : 6u);
}
