#include "shell/ShellWindowWalk.h"

#include "core/ComApartment.h"
#include "core/Holders.h"
#include "core/Log.h"
#include "core/Verify.h"
#include "core/WindowsBoundary.h"
#include "shell/LibraryThread.h"

#include <oleauto.h>
#include <shlwapi.h>

#include <memory>

namespace
{
// Calls into Explorer answer within milliseconds; one that has not answered
// in this time is taken for hung.
constexpr DWORD kWalkMilliseconds = 5000;
// CTF_INSIST | CTF_FREELIBANDEXIT; the thread holds the library, so that it
// stays loaded while a walk that outlived its wait still runs.
constexpr DWORD kWalkThreadFlags = 0x11;

// Shared by the walk's thread and the caller, which may stop waiting for it.
struct BoundedWalk
{
    std::function<void()> walk;
    UniqueHandle done;
};

DWORD WINAPI WalkThread(void* data)
{
    const std::unique_ptr<std::shared_ptr<BoundedWalk>> state(static_cast<std::shared_ptr<BoundedWalk>*>(data));
    CatchAtBoundary(L"WalkThread", 0ul, [&state] {
        // The walk's COM objects go before the apartment.
        const ComApartment apartment;
        (*state)->walk();
        return 0ul;
    });
    // Also after a walk that threw, so that the caller does not wait it out
    // as if Explorer hung.
    SetEvent((*state)->done.Get());
    return 0;
}
// The wait for the walk, a time-out given as the Win32 code, which has a
// system text to report.
HRESULT WaitForWalk(HANDLE done)
{
    DWORD signalled = 0;
    const HRESULT hr = CoWaitForMultipleHandles(0, kWalkMilliseconds, 1, &done, &signalled);
    return hr == RPC_S_CALLPENDING ? HResultFromWin32(ERROR_TIMEOUT) : hr;
}
} // namespace

bool RunBoundedWalk(std::function<void()> walk)
{
    const auto state = std::make_shared<BoundedWalk>();
    state->walk = std::move(walk);
    state->done.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!state->done)
        return false;
    // The thread's share. Without a thread, the walk runs here at once
    // (CTF_INSIST), takes its share and sets the event.
    auto share = std::make_unique<std::shared_ptr<BoundedWalk>>(state);
    if (!StartLibraryThread(WalkThread, share.get(), kWalkThreadFlags))
    {
        // Nothing ran, nor will: there is nothing to wait for.
        Log(L"The shell window walk could not be started");
        return false;
    }
    share.release(); // the walk's now
    // The wait pumps the caller's messages as COM does in an apartment, which
    // the calling thread may not have of its own.
    const ComApartment apartment;
    return SUCCEEDED(VERIFY(WaitForWalk(state->done.Get())));
}

bool BeginShellWindowWalk(ShellWindowWalk& walk)
{
    ComPtr<IShellFolder>& desktop = walk.desktop;
    ComPtr<IShellWindows>& psw = walk.psw;
    long& count = walk.count;
    return SUCCEEDED(VERIFY(SHGetDesktopFolder(&desktop))) &&
           SUCCEEDED(VERIFY(psw.CoCreateInstance(CLSID_ShellWindows, NULL, CLSCTX_ALL))) &&
           SUCCEEDED(VERIFY(psw->get_Count(&count)));
}

ComPtr<IWebBrowserApp> BrowserAppAt(IShellWindows* psw, long index)
{
    VARIANT item;
    VariantInit(&item);
    item.vt = VT_I4;
    item.lVal = index;
    ComPtr<IDispatch> pdisp;
    // S_FALSE means there is no window at the index: skipped without a report.
    if (psw->Item(item, &pdisp) != S_OK || !pdisp)
        return {};
    ComPtr<IWebBrowserApp> pwba;
    if (FAILED(VERIFY(pdisp->QueryInterface(&pwba))))
        return {};
    return pwba;
}

bool OpenFolderView(const ComPtr<IWebBrowserApp>& pwba, ComPtr<IFolderView>& pfv, ComPtr<IPersistFolder2>& ppf2)
{
    ComPtr<IServiceProvider> psp;
    ComPtr<IShellBrowser> psb;
    ComPtr<IShellView> psv;
    return SUCCEEDED(VERIFY(pwba.QueryInterface(&psp))) &&
           SUCCEEDED(VERIFY(psp->QueryService(SID_STopLevelBrowser, &psb))) &&
           SUCCEEDED(VERIFY(psb->QueryActiveShellView(&psv))) &&
           SUCCEEDED(VERIFY(psv->QueryInterface(&pfv))) &&
           SUCCEEDED(VERIFY(pfv->GetFolder(IID_IPersistFolder2, (void**)&ppf2)));
}

bool CheckShellFolder(IFolderView* pfv)
{
    ComPtr<IShellFolder> shellFolder;
    return SUCCEEDED(VERIFY(pfv->GetFolder(IID_IShellFolder, (void**)&shellFolder)));
}
