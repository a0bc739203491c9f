#include "core/Clock.h"

#include <windows.h>

namespace
{
struct CounterFrequency
{
    LARGE_INTEGER frequency = {};
    bool available = false;
};

const CounterFrequency& GetCounterFrequency()
{
    static const CounterFrequency counter = []
    {
        CounterFrequency result;
        result.available = QueryPerformanceFrequency(&result.frequency) != FALSE;
        return result;
    }();
    return counter;
}
} // namespace

uint64_t GetMilliseconds()
{
    const CounterFrequency& counter = GetCounterFrequency();
    if (!counter.available)
        return GetTickCount();
    LARGE_INTEGER now = {};
    QueryPerformanceCounter(&now);
    // In unsigned 64-bit arithmetic: the product wraps modulo 2^64 before the division.
    return static_cast<uint64_t>(now.QuadPart) * 1000u / static_cast<uint64_t>(counter.frequency.QuadPart);
}
