#include "resources/ExitCleanup.h"

#include <cstdlib>
#include <mutex>

#include "core/InitOrder.h"
#include "core/Log.h"
#include "core/WindowsBoundary.h"
#include "resources/ImagingFactory.h"
#include "resources/ResourceLibrary.h"
#include "resources/ThemeCatalogue.h"
#include "resources/TifImages.h"

void ShutdownTools(bool shutdown)
{
    if (!shutdown)
        return;
    // From here on the log writes nothing.
    g_shuttingDown.exchange(true);
    {
        std::lock_guard guard(WICD2D::g_toolsLock);
        g_tifCache.clear();
        // Reset empties the holder first and then releases the factory.
        WICD2D::s_wicImagingFactory.Reset();
    }
    // As for the factory: the global is null before the catalogue is deleted.
    g_themeCatalogue.reset();
    // By hand: these two are plain globals with no destructor on the exit
    // list, so the library is unloaded here, after the catalogue, and nowhere else.
    if (g_resourceLibrary)
    {
        FreeLibrary(g_resourceLibrary);
        g_resourceLibrary = nullptr;
        if (g_resourceLibraryPath)
        {
            HeapFree(GetProcessHeap(), 0, g_resourceLibraryPath);
            g_resourceLibraryPath = nullptr;
        }
    }
}

namespace
{
// Run from the exit list during the DLL's unload, below Windows' loader frames.
void ShutdownToolsAtExit()
{
    CatchAtBoundary(L"ShutdownTools", 0, []
    {
        ShutdownTools(true);
        return 0;
    });
}

// Built right after the imaging globals and before every later global, so
// that the exit list, run last-registered-first, calls ShutdownTools after
// the later globals are destroyed and before the imaging globals are.
struct ExitCleanupRegistration
{
    ExitCleanupRegistration() { std::atexit(ShutdownToolsAtExit); }
} s_exitCleanupRegistration GLINT_INIT_ORDER(INIT_ORDER_EXIT_CLEANUP);
} // namespace
