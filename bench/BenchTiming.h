#pragma once
// What the imaging benchmarks share: reporting a failed step, the median
// time of a round, and the frame of their main.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "resources/ExitCleanup.h"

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

// The rounds per run from the first argument (at least 1, defaultRounds
// without one), body(rounds) in a COM apartment, then the imaging globals
// released while COM is still initialised. Returns body's exit status.
inline int RunImagingBench(int argc, char** argv, int defaultRounds, const std::function<int(int)>& body)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultRounds;
    if (!Check(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), "CoInitializeEx"))
        return 1;
    const int status = body(rounds);
    ShutdownTools(true);
    CoUninitialize();
    return status;
}
