// What the log sends to the debugger output, seen by a real debugger: the
// test program runs its own LogChild test as a child under a debug loop.
#include "core/Holders.h"
#include "core/Log.h"
#include "core/Verify.h"
#include "tests/core/TestLogSink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr wchar_t kBegin[] = L"debug-output-test begin\n";
constexpr wchar_t kEnd[] = L"debug-output-test end\n";

std::wstring ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info)
{
    const size_t unit = info.fUnicode ? sizeof(wchar_t) : 1;
    std::vector<char> bytes(static_cast<size_t>(info.nDebugStringLength) * unit, 0);
    SIZE_T read = 0;
    if (bytes.empty() ||
        !ReadProcessMemory(process, info.lpDebugStringData, bytes.data(), bytes.size(), &read))
        return {};
    bytes.resize(read);
    std::wstring text;
    if (info.fUnicode)
        text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    else
        for (const char c : bytes)
            text += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return std::wstring(text.c_str()); // up to the terminating zero
}

struct ChildOutput
{
    bool started = false;
    bool begun = false;
    bool ended = false;
    DWORD exitCode = 1;
    std::vector<std::wstring> lines; // the debugger output between the two markers
};

// Runs this program's LogChild test under a debug loop.
ChildOutput DebugOutputOfChild()
{
    ChildOutput output;
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(path) + L"\" --gtest_filter=LogChild.*";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(path, commandLine.data(), nullptr, nullptr, FALSE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                        nullptr, &startup, &info))
        return output;
    output.started = true;
    UniqueHandle process(info.hProcess), thread(info.hThread);

    for (;;)
    {
        DEBUG_EVENT event{};
        if (!WaitForDebugEvent(&event, 60000))
        {
            TerminateProcess(process.Get(), 1);
            break;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode)
        {
        case CREATE_PROCESS_DEBUG_EVENT:
            if (event.u.CreateProcessInfo.hFile)
                CloseHandle(event.u.CreateProcessInfo.hFile);
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile)
                CloseHandle(event.u.LoadDll.hFile);
            break;
        case EXCEPTION_DEBUG_EVENT:
            if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT)
                status = DBG_EXCEPTION_NOT_HANDLED;
            break;
        case OUTPUT_DEBUG_STRING_EVENT:
        {
            const std::wstring text = ReadDebugString(process.Get(), event.u.DebugString);
            if (text == kBegin)
                output.begun = true;
            else if (text == kEnd)
                output.ended = true;
            else if (output.begun && !output.ended)
                output.lines.push_back(text);
            break;
        }
        default:
            break;
        }
        const bool exited = event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT;
        if (exited)
            output.exitCode = event.u.ExitProcess.dwExitCode;
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        if (exited)
            break;
    }
    return output;
}
} // namespace

// The child's part; run alone, it checks only what reaches its own sink.
TEST(LogChild, LogsToTheDebuggerOnlyThroughATakingSink)
{
    ASSERT_FALSE(g_logSink);
    OutputDebugStringW(kBegin);
    Log(L"without a sink %d", 1);
    VerifyFailed(L"hr = step(%d)", E_FAIL, L"" __FILE__, __LINE__);
    {
        InstalledLogSink sink;
        sink->m_enabled = 0;
        Log(L"with a disabled sink");
        sink->m_enabled = 1;
        sink->m_accepting = 0;
        Log(L"with a sink that is not accepting");
        sink->m_accepting = 1;
        Log(L"with a sink %d", 2);
        sink->Stop();
        Log(L"with a stopped sink");
        EXPECT_EQ(sink->Lines().size(), 1u);
    }
    OutputDebugStringW(kEnd);
}

TEST(DebugOutput, OnlyLinesASinkTakesReachTheDebugger)
{
    const ChildOutput output = DebugOutputOfChild();
    ASSERT_TRUE(output.started) << "the child could not be started under the debug loop";
    ASSERT_TRUE(output.begun && output.ended) << "the child's markers did not reach the debugger";
    EXPECT_EQ(output.exitCode, 0u);
    // Only the line that the installed, enabled, accepting sink took.
    ASSERT_EQ(output.lines.size(), 1u);
    EXPECT_TRUE(output.lines[0].ends_with(L") with a sink 2\n")) << output.lines[0];
}
