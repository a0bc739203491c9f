#include "shell/ShellWindowWalk.h"

#include "core/Verify.h"

#include <oleauto.h>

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
