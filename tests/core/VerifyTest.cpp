#include "core/Holders.h"
#include "core/Strings.h"
#include "core/Verify.h"
#include "tests/core/TestLogSink.h"

#include <gtest/gtest.h>

namespace
{
// The system's one-line text for a code, asked for as the report asks for it.
std::wstring SystemText(HRESULT hr)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(0x13FF, nullptr, static_cast<DWORD>(hr), 0x400,
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    UniqueHLocal owner(text);
    return length ? std::wstring(text, length) : std::wstring();
}

int g_stepCalls = 0;
HRESULT Step(HRESULT result, const wchar_t* = nullptr)
{
    ++g_stepCalls;
    return result;
}

// A code with the customer bit: the system has no text for it.
constexpr HRESULT kCodeWithoutText = static_cast<HRESULT>(0xA0041234);
} // namespace

TEST(Verify, FailedStepReportsItsTextFileLineAndTheSystemTextBeforeTheCode)
{
    InstalledLogSink sink;
    HRESULT hr;
    g_stepCalls = 0;
    const int line = __LINE__ + 1;
    EXPECT_EQ(VERIFY(hr = Step(E_FAIL)), E_FAIL);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(g_stepCalls, 1);

    const std::wstring system = SystemText(E_FAIL);
    ASSERT_FALSE(system.empty());
    EXPECT_EQ(system.find_first_of(L"\r\n"), std::wstring::npos) << "the system text comes as one line";
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::wstring report =
        FormatString(L"VERIFY failed: %s:%d : hr = Step(E_FAIL) => ", L"" __FILE__, line) + system +
        L"0x80004005\n";
    EXPECT_TRUE(lines[0].ends_with(L") " + report)) << lines[0];
}

TEST(Verify, ContextComesFirst)
{
    InstalledLogSink sink;
    HRESULT hr;
    const int line = __LINE__ + 1;
    VERIFY_MSG(L"image 7", hr = Step(E_FAIL));
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::wstring report =
        FormatString(L"VERIFY failed (image 7): %s:%d : hr = Step(E_FAIL) => ", L"" __FILE__, line) +
        SystemText(E_FAIL) + L"0x80004005\n";
    EXPECT_TRUE(lines[0].ends_with(L") " + report)) << lines[0];
}

TEST(Verify, SucceedingStepIsEvaluatedOnceAndReportsNothing)
{
    InstalledLogSink sink;
    HRESULT hr;
    g_stepCalls = 0;
    EXPECT_EQ(VERIFY(hr = Step(S_FALSE)), S_FALSE);
    EXPECT_EQ(g_stepCalls, 1);
    EXPECT_TRUE(sink->Lines().empty());
}

namespace
{
// Functions whose one checked step returns at once; *after is set only when
// the step succeeded and the function went on. g_stepLine: the step's line.
int g_stepLine = 0;
HRESULT ReturningStep(HRESULT result, bool* after)
{
    HRESULT hr;
    g_stepLine = __LINE__ + 1;
    VERIFY_RETURN(hr = Step(result, NULL));
    *after = true;
    return hr;
}

HRESULT ReturningStepWithContext(HRESULT result, bool* after)
{
    g_stepLine = __LINE__ + 1;
    VERIFY_MSG_RETURN(L"image 7", Step(result, NULL));
    *after = true;
    return S_OK;
}
} // namespace

TEST(Verify, ReturningFormsReportAsVerifyAndReturnTheFailingCode)
{
    struct Case
    {
        HRESULT (*function)(HRESULT, bool*);
        const wchar_t* reportStart; // up to the system text
    };
    const Case cases[] = {
        {ReturningStep, L"VERIFY failed: %s:%d : hr = Step(result, NULL) => "},
        {ReturningStepWithContext, L"VERIFY failed (image 7): %s:%d : Step(result, NULL) => "},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        InstalledLogSink sink;
        g_stepCalls = 0;
        bool after = false;
        EXPECT_EQ(c.function(E_FAIL, &after), E_FAIL);
        EXPECT_FALSE(after) << "a failed step returns at once";
        EXPECT_EQ(g_stepCalls, 1);
        const auto reported = sink->Lines();
        ASSERT_EQ(reported.size(), 1u);
        const std::wstring report =
            FormatString(c.reportStart, L"" __FILE__, g_stepLine) + SystemText(E_FAIL) + L"0x80004005\n";
        EXPECT_TRUE(reported[0].ends_with(L") " + report)) << reported[0];

        g_stepCalls = 0;
        EXPECT_EQ(c.function(S_FALSE, &after), i == 0 ? S_FALSE : S_OK);
        EXPECT_TRUE(after) << "a succeeding step goes on";
        EXPECT_EQ(g_stepCalls, 1);
        EXPECT_EQ(sink->Lines().size(), 1u) << "a succeeding step reports nothing";
    }
}

TEST(Verify, CodeWithoutSystemTextReportsNothing)
{
    ASSERT_TRUE(SystemText(kCodeWithoutText).empty());
    InstalledLogSink sink;
    VerifyFailed(L"hr", kCodeWithoutText, L"" __FILE__, __LINE__);
    VerifyFailedMsg(L"hr", kCodeWithoutText, L"" __FILE__, __LINE__, L"context");
    EXPECT_TRUE(sink->Lines().empty());
}

TEST(Verify, PercentSignsInTheReportStayAsTheyStand)
{
    InstalledLogSink sink;
    HRESULT hr;
    VERIFY(hr = Step(E_FAIL, L"%d"));
    VerifyFailed(L"step %s%n%d", E_FAIL, L"dir%d/file%s.cpp", 3);
    VerifyFailedMsg(L"hr", E_FAIL, L"file.cpp", 4, L"context %s%n");
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find(LR"(: hr = Step(E_FAIL, L"%d") => )"), std::wstring::npos) << lines[0];
    EXPECT_NE(lines[1].find(L"VERIFY failed: dir%d/file%s.cpp:3 : step %s%n%d => "), std::wstring::npos)
        << lines[1];
    EXPECT_NE(lines[2].find(L"VERIFY failed (context %s%n): file.cpp:4 : hr => "), std::wstring::npos)
        << lines[2];
}

TEST(Verify, LongStepTextIsReportedWhole)
{
    // Longer than the 512 characters a fixed report buffer would leave for it.
    const std::wstring step(3000, L's');
    const std::wstring context(1000, L'c');
    InstalledLogSink sink;
    VerifyFailed(step.c_str(), E_FAIL, L"file.cpp", 1);
    VerifyFailedMsg(step.c_str(), E_FAIL, L"file.cpp", 2, context.c_str());
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(L"file.cpp:1 : " + step + L" => "), std::wstring::npos);
    EXPECT_NE(lines[1].find(L"(" + context + L"): file.cpp:2 : " + step + L" => "), std::wstring::npos);
    EXPECT_TRUE(lines[1].ends_with(L"0x80004005\n"));
}

TEST(Verify, Win32ErrorBecomesAnHResult)
{
    EXPECT_EQ(HResultFromWin32(ERROR_ACCESS_DENIED), static_cast<HRESULT>(0x80070005));
    EXPECT_EQ(HResultFromWin32(0x12345678), static_cast<HRESULT>(0x80075678));
}
