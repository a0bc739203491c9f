#include "core/Verify.h"

#include "core/Holders.h"
#include "core/Log.h"
#include "core/Strings.h"

#include <new>

namespace
{
// The system's text for the code, as one line; empty when there is none.
std::wstring SystemMessage(HRESULT hr)
{
    wchar_t* text = nullptr;
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                           FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                       nullptr, static_cast<DWORD>(hr), 0x400, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    UniqueHLocal owner(text);
    return length ? std::wstring(text, length) : std::wstring();
}

// The finished report; empty when the system has no text for the code.
std::wstring BuildReport(const wchar_t* step, HRESULT hr, const wchar_t* file, int line,
                         const wchar_t* context)
{
    const std::wstring system = SystemMessage(hr);
    if (system.empty())
        return {};
    // Measured formatting: a long step text can never overrun the report.
    const unsigned code = static_cast<unsigned>(hr);
    return context
               ? FormatString(L"VERIFY failed (%s): %s:%d : %s => %s0x%x", context, file, line, step,
                              system.c_str(), code)
               : FormatString(L"VERIFY failed: %s:%d : %s => %s0x%x", file, line, step, system.c_str(), code);
}

void Report(const wchar_t* step, HRESULT hr, const wchar_t* file, int line, const wchar_t* context)
{
    std::wstring report;
    // A report that cannot be allocated is skipped: reporting never throws on its own.
    try
    {
        report = BuildReport(step, hr, file, line, context);
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    if (report.empty())
        return;
    // As finished text: a "%" in the step or the file is logged as it stands.
    Log(L"%s", report.c_str());
}
} // namespace

void VerifyFailed(const wchar_t* step, HRESULT hr, const wchar_t* file, int line)
{
    Report(step, hr, file, line, nullptr);
}

void VerifyFailedMsg(const wchar_t* step, HRESULT hr, const wchar_t* file, int line, const wchar_t* context)
{
    Report(step, hr, file, line, context ? context : L"");
}
