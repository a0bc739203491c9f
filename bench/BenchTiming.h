#pragma once
// What the imaging benchmarks share: reporting a failed step, and the median
// time of a round.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

inline bool Check(HRESULT hr, const char* step)
{
    if (FAILED(hr))
        std::printf("%s failed: 0x%lx\n", step, hr);
    return SUCCEEDED(hr);
}

// The median of five runs, in microseconds per round; setUp runs before each
// round, outside the measured time.
inline double MicrosecondsPerRound(
    int rounds, const std::function<void()>& round, const std::function<void()>& setUp = [] {})
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    setUp();
    round(); // warm-up: the first round loads the codecs
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run)
    {
        LONGLONG ticks = 0;
        for (int i = 0; i < rounds; ++i)
        {
            setUp();
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            round();
            QueryPerformanceCounter(&end);
            ticks += end.QuadPart - start.QuadPart;
        }
        runs.push_back(1e6 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart) / rounds);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}
