#include "core/Verify.h"

#include "core/Holders.h"
#include "core/Log.h"
#include "core/Strings.h"

namespace
{
// The system's text for the code, as one line; empty when there is none.
std::wstring SystemMessage(HRESULT hr)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                                            FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                        nullptr, static_cast<DWORD>(hr), 0x400, reinterpret_cast<wchar_t*>(&text),
                                        0, nullptr);
    UniqueHLocal owner(text);
    return length ? std::wstring(text, length) : std::wstring();
}

void Report(const wchar_t* step, HRESULT hr, const wchar_t* file, int line, const wchar_t* context)
{
    const std::wstring system = SystemMessage(hr);
    if (system.empty())
        return;
    // Measured formatting: a long step text can never overrun the report.
    const std::wstring report =
        context ? FormatString(L"VERIFY failed (%s): %s:%d : %s => %s0x%x", context, file, line, step,
                               system.c_str(), hr)
                : FormatString(L"VERIFY failed: %s:%d : %s => %s0x%x", file, line, step, system.c_str(), hr);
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
