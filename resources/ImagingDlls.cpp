#include "resources/ImagingDlls.h"

#include "core/Verify.h"

#include <d2d1.h>
#include <shlwapi.h>
#include <wincodec.h>

namespace
{
using D2D1CreateFactoryFunction = HRESULT WINAPI(D2D1_FACTORY_TYPE, REFIID, const D2D1_FACTORY_OPTIONS*, void**);
using D2D1MakeRotateMatrixFunction = void WINAPI(FLOAT, D2D1_POINT_2F, D2D1_MATRIX_3X2_F*);
using WICConvertBitmapSourceFunction = HRESULT WINAPI(REFWICPixelFormatGUID, IWICBitmapSource*, IWICBitmapSource**);

// An entry point of a system DLL, or the error that kept it from being had.
struct SystemEntry
{
    FARPROC address;
    DWORD error;

    template <class Function> Function* As() const
    {
        return reinterpret_cast<Function*>(reinterpret_cast<void*>(address));
    }
};

// A system DLL, or the error that kept it from being loaded.
struct SystemDll
{
    HMODULE module;
    DWORD error;
};

// The DLL from the system folder only, never from the host's folders. It is
// never freed: what the library made with it may be released as late as the
// library's own unload.
SystemDll LoadSystemDll(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || !PathAppendW(path, name))
        return {nullptr, ERROR_PATH_NOT_FOUND};
    const HMODULE module = LoadLibraryW(path);
    return {module, module ? ERROR_SUCCESS : GetLastError()};
}

// Each DLL is loaded once per process (thread-safe static initialisation).
const SystemDll& Direct2DDll()
{
    static const SystemDll dll = LoadSystemDll(L"d2d1.dll");
    return dll;
}

const SystemDll& WindowsCodecsDll()
{
    static const SystemDll dll = LoadSystemDll(L"windowscodecs.dll");
    return dll;
}

SystemEntry FindSystemEntry(const SystemDll& dll, const char* procedure)
{
    if (!dll.module)
        return {nullptr, dll.error};
    const FARPROC address = GetProcAddress(dll.module, procedure);
    return {address, address ? ERROR_SUCCESS : GetLastError()};
}

// Each entry is looked up once per process.
const SystemEntry& D2D1CreateFactoryEntry()
{
    static const SystemEntry entry = FindSystemEntry(Direct2DDll(), MAKEINTRESOURCEA(1));
    return entry;
}

const SystemEntry& D2D1MakeRotateMatrixEntry()
{
    static const SystemEntry entry = FindSystemEntry(Direct2DDll(), MAKEINTRESOURCEA(2));
    return entry;
}

const SystemEntry& WICConvertBitmapSourceEntry()
{
    static const SystemEntry entry = FindSystemEntry(WindowsCodecsDll(), "WICConvertBitmapSource");
    return entry;
}
} // namespace

HRESULT LoadWindowsCodecs()
{
    const SystemDll& dll = WindowsCodecsDll();
    return dll.module ? S_OK : HResultFromWin32(dll.error);
}

extern "C" HRESULT WINAPI D2D1CreateFactory(D2D1_FACTORY_TYPE factoryType, REFIID riid,
                                            const D2D1_FACTORY_OPTIONS* pFactoryOptions, void** ppIFactory)
{
    const SystemEntry& entry = D2D1CreateFactoryEntry();
    if (!entry.address)
        return HResultFromWin32(entry.error);
    return entry.As<D2D1CreateFactoryFunction>()(factoryType, riid, pFactoryOptions, ppIFactory);
}

extern "C" void WINAPI D2D1MakeRotateMatrix(FLOAT angle, D2D1_POINT_2F center, D2D1_MATRIX_3X2_F* matrix)
{
    const SystemEntry& entry = D2D1MakeRotateMatrixEntry();
    if (!entry.address)
    {
        *matrix = D2D1::Matrix3x2F::Identity();
        return;
    }
    entry.As<D2D1MakeRotateMatrixFunction>()(angle, center, matrix);
}

extern "C" HRESULT WINAPI WICConvertBitmapSource(REFWICPixelFormatGUID dstFormat, IWICBitmapSource* pISrc,
                                                 IWICBitmapSource** ppIDst)
{
    const SystemEntry& entry = WICConvertBitmapSourceEntry();
    if (!entry.address)
        return HResultFromWin32(entry.error);
    return entry.As<WICConvertBitmapSourceFunction>()(dstFormat, pISrc, ppIDst);
}
