#include "core/Elevation.h"
#include "core/WindowsVersion.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace
{
struct VersionAnswers
{
    const wchar_t* scenarioVersion;
    bool vista;
    bool windows8;
    bool windows8Point1;
};

constexpr VersionAnswers kAnswers[] = {
    {L"winxp", false, false, false}, {L"vista", true, false, false}, {L"win7", true, false, false},
    {L"win8", true, true, false},    {L"win81", true, true, true},   {L"win10", true, true, true},
};

// The Windows version this run was started as (tests/wine/run-test.sh sets it).
std::wstring ScenarioVersion()
{
    wchar_t value[32] = {};
    GetEnvironmentVariableW(L"GLINT_WINDOWS_VERSION", value, 32);
    return value;
}

const VersionAnswers* AnswersForScenario()
{
    const std::wstring version = ScenarioVersion();
    for (const VersionAnswers& answers : kAnswers)
    {
        if (version == answers.scenarioVersion)
            return &answers;
    }
    return nullptr;
}
} // namespace

TEST(WindowsVersion, AnswersMatchTheRunningWindows)
{
    const VersionAnswers* expected = AnswersForScenario();
    if (!expected)
        GTEST_SKIP() << "not started as a Windows-version scenario (GLINT_WINDOWS_VERSION unset)";
    EXPECT_EQ(IsWindowsVistaOrGreater(), expected->vista);
    EXPECT_EQ(IsWindows8OrGreater(), expected->windows8);
    EXPECT_EQ(IsWindows8Point1OrGreater(), expected->windows8Point1);
    EXPECT_EQ(IsOsVersionAtLeast(0), expected->vista);
    EXPECT_EQ(IsOsVersionAtLeast(3), expected->windows8Point1);
}

TEST(WindowsVersion, MinorVersionsAboveTheRunningOneAreRefusedBelowWindows10)
{
    const VersionAnswers* expected = AnswersForScenario();
    if (!expected)
        GTEST_SKIP() << "not started as a Windows-version scenario (GLINT_WINDOWS_VERSION unset)";
    // 10.0 is later than every 6.x; 6.3 is not later than 6.4.
    const bool windows10 = ScenarioVersion() == L"win10";
    EXPECT_EQ(IsOsVersionAtLeast(4), windows10);
    EXPECT_EQ(IsOsVersionAtLeast(0xFFFF), windows10);
}

TEST(Elevation, WineProcessIsElevatedWithoutErrorLines)
{
    // Wine's token is elevated (type full), and IsUserAnAdmin answers 1 for the XP path.
    testing::internal::CaptureStdout();
    const bool elevated = IsElevated();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(elevated);
    EXPECT_EQ(printed, "");
}

TEST(Elevation, AnswersFollowTheTokensElevationAndType)
{
    // Wine's token is always elevated with type full; the other rows are a
    // standard user (default, not elevated), an administrator's filtered token
    // (limited, not elevated) and an elevated token without a split (default).
    struct Case
    {
        bool tokenIsElevated;
        TOKEN_ELEVATION_TYPE type;
        bool isAdmin;
        bool isElevatable;
    };
    const Case cases[] = {
        {true, TokenElevationTypeFull, true, true},
        {true, TokenElevationTypeDefault, true, false},
        {false, TokenElevationTypeDefault, false, false},
        {false, TokenElevationTypeLimited, false, true},
        {true, TokenElevationTypeLimited, false, true},
        {true, static_cast<TOKEN_ELEVATION_TYPE>(0), false, false},
        {true, static_cast<TOKEN_ELEVATION_TYPE>(4), false, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(IsElevatedToken(c.tokenIsElevated, c.type), c.isAdmin)
            << c.tokenIsElevated << ", type " << c.type;
        EXPECT_EQ(IsElevatableToken(c.type), c.isElevatable) << "type " << c.type;
    }
    EXPECT_TRUE(IsElevatable());
}
