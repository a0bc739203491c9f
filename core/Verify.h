#pragma once
// Reports of failed checked steps. A checked step is written as one VERIFY,
// or as one VERIFY_RETURN where a failure ends the function with its code:
//     VERIFY_RETURN(hr = factory->CreateDecoder(...));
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

// As VERIFY and VERIFY_MSG, then a failing code is returned from the
// enclosing function. The step is stringized here, not passed on to VERIFY,
// so that its text is reported as written (NULL stays NULL).
#define VERIFY_RETURN(step) GLINT_VERIFY_RETURN(VerifyStep((step), L"" #step, L"" __FILE__, __LINE__))
#define VERIFY_MSG_RETURN(context, step)                                                                     \
    GLINT_VERIFY_RETURN(VerifyStep((step), L"" #step, L"" __FILE__, __LINE__, (context)))
#define GLINT_VERIFY_RETURN(verified)                                                                        \
    do                                                                                                       \
    {                                                                                                        \
        if (const HRESULT verifiedResult = (verified); FAILED(verifiedResult))                               \
            return verifiedResult;                                                                           \
    } while (0)

// A Win32 error code as an HRESULT (0x8007xxxx).
inline HRESULT HResultFromWin32(DWORD error)
{
    return static_cast<HRESULT>(0x80070000u | (error & 0xFFFFu));
}
