#pragma once
// The frames of Windows between the library's code and its caller (an
// exported action, a window or dialog procedure, an enumeration callback, a
// thread routine, the exit list run from the DLL's unload) cannot be unwound
// by a C++ exception: one that reached them would end the host process. Every
// such entry of the library runs its body through CatchAtBoundary.
#include <exception>
#include <utility>

// Logs "Exception in <where>: <what>" ("unknown exception" for one that is no
// std::exception). Throws nothing itself.
void LogBoundaryException(const wchar_t* where, const char* what) noexcept;

// The result of body(), or fallback when it let an exception out, which is
// logged.
template <class Result, class Body>
Result CatchAtBoundary(const wchar_t* where, Result fallback, Body&& body) noexcept
{
    try
    {
        return std::forward<Body>(body)();
    }
    catch (const std::exception& exception)
    {
        LogBoundaryException(where, exception.what());
    }
    catch (...)
    {
        LogBoundaryException(where, nullptr);
    }
    return fallback;
}
