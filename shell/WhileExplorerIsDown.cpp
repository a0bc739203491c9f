#include "shell/Explorer.h"

void WhileExplorerIsDown(const std::function<void()>& work)
{
    ExplorerWindowList windows;
    if (!ShutdownExplorer(&windows))
    {
        work();
        return;
    }
    // Whatever the work does, the user is not left without a shell.
    try
    {
        work();
    }
    catch (...)
    {
        RestartExplorer(&windows);
        throw;
    }
    RestartExplorer(&windows);
}
