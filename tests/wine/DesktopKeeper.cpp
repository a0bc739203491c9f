// Keeps a prefix's desktop process running for a whole test run. Wine starts
// that process (explorer.exe /desktop) for the first program that needs the
// desktop, on that program's display and holding that program's error output
// open, and ends it once no program uses the desktop. Started by the run's
// setup, this program makes it start once, on the run's display, with no
// test's output, and uses the desktop until the run's clean-up ends it.
// It prints "ready" once the desktop exists.
#include <windows.h>

#include <cstdio>

int main()
{
    if (!GetDesktopWindow())
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    Sleep(INFINITE);
    return 0;
}
