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
    return CounterToMilliseconds(static_cast<uint64_t>(now.QuadPart),
                                 static_cast<uint64_t>(counter.frequency.QuadPart));
}

uint64_t CounterToMilliseconds(uint64_t counter, uint64_t frequency)
{
    // Whole seconds and the rest apart: counter x 1000 would wrap 64 bits after
    // about 71 days where the counter runs at the processor's clock.
    return counter / frequency * 1000u + counter % frequency * 1000u / frequency;
}
