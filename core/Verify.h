#pragma once
// Reports of failed checked steps. A checked step is written as one VERIFY:
//     VERIFY(hr = factory->CreateDecoder(...));
//     if (FAILED(hr)) return hr;
// The step is evaluated once; on failure its own source text, the code, the
// file and the line are logged as "VERIFY failed: file:line : step => text0x...".
#include <windows.h>

#include <type_traits>

void VerifyFailed(const wchar_t* step, HRESULT hr, const wchar_t* file, int line);
void VerifyFailedMsg(const wchar_t* step, HRESULT hr, const wchar_t* file, int line, const wchar_t* context);

template <class Result>
inline HRESULT VerifyStep(Result&& result, const wchar_t* step, const wchar_t* file, int line,
                          const wchar_t* context = nullptr)
{
    static_assert(std::is_same_v<std::decay_t<Result>, HRESULT>, "VERIFY checks HRESULTs only");
    const HRESULT hr = result;
    if (FAILED(hr))
    {
        if (context)
            VerifyFailedMsg(step, hr, file, line, context);
        else
            VerifyFailed(step, hr, file, line);
    }
    return hr;
}

#define VERIFY(step) VerifyStep((step), L"" #step, L"" __FILE__, __LINE__)
// As VERIFY, with a context text naming the object or situation.
#define VERIFY_MSG(context, step) VerifyStep((step), L"" #step, L"" __FILE__, __LINE__, (context))

// A Win32 error code as an HRESULT (0x8007xxxx).
inline HRESULT HResultFromWin32(DWORD error)
{
    return static_cast<HRESULT>(0x80070000u | (error & 0xFFFFu));
}
