/*
 * Checks that CatchAtBoundary turns a throwing body into the fallback value and one log line, and
 * passes a returning body's value through unlogged.
 */
#include "core/GlintException.h"
#include "core/WindowsBoundary.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "tests/core/TestLogSink.h"

TEST(CatchAtBoundary, AnExceptionBecomesTheFallbackAndOneLogLine)
{
    struct Case
    {
        void (*thrower)();
        const wchar_t* logged;
    };
    // The thrown 42 has no what() text, so its line ends in "unknown exception".
    const Case cases[] = {
        {[] { throw std::runtime_error("no tray"); }, L"Exception in CloseApps: no tray"},
        {[] { throw GlintException("Could not create a WIC factory."); },
         L"Exception in CloseApps: Could not create a WIC factory."},
        {[] { throw std::bad_alloc(); }, L"Exception in CloseApps: std::bad_alloc"},
        {[] { throw 42; }, L"Exception in CloseApps: unknown exception"},
    };
    for (const Case& c : cases)
    {
        // A sink per case, so the count below covers this case alone.
        InstalledLogSink sink;
        const UINT result = CatchAtBoundary(L"CloseApps", 0u, [&]() -> UINT
        {
            c.thrower();
            // Differs from the fallback 0, so a body that ran on would fail the check.
            return 1603;
        });
        EXPECT_EQ(result, 0u) << c.logged;
        const auto lines = sink->Lines();
        // Stops the test before lines[0] is read from an empty list.
        ASSERT_EQ(lines.size(), 1u) << c.logged;
        EXPECT_NE(lines[0].find(c.logged), std::wstring::npos) << lines[0];
    }
}

TEST(CatchAtBoundary, ABodyThatReturnsGivesItsOwnResultAndLogsNothing)
{
    InstalledLogSink sink;
    // Fallback TRUE and result FALSE differ, so a mix-up shows.
    EXPECT_EQ(CatchAtBoundary(L"EnumThemeResourceProc", TRUE, [] { return FALSE; }), FALSE);
    EXPECT_TRUE(sink->Lines().empty());
}
