#include "core/Clock.h"

#include <windows.h>

namespace
{
// Read once; 0 where the system has no performance counter.
uint64_t CounterFrequency()
{
    static const uint64_t frequency = []
    {
        LARGE_INTEGER value = {};
        return QueryPerformanceFrequency(&value) ? static_cast<uint64_t>(value.QuadPart) : uint64_t{0};
    }();
    return frequency;
}
} // namespace

uint64_t GetMilliseconds()
{
    const uint64_t frequency = CounterFrequency();
    if (frequency == 0)
        return GetTickCount();
    LARGE_INTEGER now = {};
    QueryPerformanceCounter(&now);
    return CounterToMilliseconds(static_cast<uint64_t>(now.QuadPart), frequency);
}

uint64_t CounterToMilliseconds(uint64_t counter, uint64_t frequency)
{
    // Whole seconds and the rest apart: counter x 1000 would wrap 64 bits after
    // about 71 days where the counter runs at the processor's clock.
    return counter / frequency * 1000u + counter % frequency * 1000u / frequency;
}
