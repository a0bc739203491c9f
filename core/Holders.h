#pragma once
// One small owner per kind of Windows resource, so that every path releases
// what it took. Each holder is move-only; release() hands the resource out.
#include <windows.h>

#include <utility>

template <class T, auto Close, T Invalid = T{}>
class UniqueResource
{
public:
    UniqueResource() = default;
    explicit UniqueResource(T value) : m_value(value) {}
    UniqueResource(UniqueResource&& other) noexcept : m_value(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { reset(); }

    T get() const { return m_value; }
    explicit operator bool() const { return m_value != Invalid; }
    T release() { return std::exchange(m_value, Invalid); }
    void reset(T value = Invalid)
    {
        const T old = std::exchange(m_value, value);
        if (old != Invalid)
            Close(old);
    }
    // Frees what is held and gives the address for an out-parameter.
    T* put()
    {
        reset();
        return &m_value;
    }

private:
    T m_value = Invalid;
};

namespace HolderDetail
{
inline void CloseHandleValue(HANDLE h) { CloseHandle(h); }
inline void CloseKey(HKEY key) { RegCloseKey(key); }
inline void UnloadModule(HMODULE module) { FreeLibrary(module); }
inline void FreeLocal(void* memory) { LocalFree(memory); }
inline void FreeGlobal(HGLOBAL memory) { GlobalFree(memory); }
inline void FreeTaskMemory(void* memory) { CoTaskMemFree(memory); }
inline void DestroyIconValue(HICON icon) { DestroyIcon(icon); }
inline void DeleteGdiObject(HGDIOBJ object) { DeleteObject(object); }
inline void DeleteDCValue(HDC dc) { DeleteDC(dc); }
inline void DestroyWindowValue(HWND window) { DestroyWindow(window); }
inline void ReleaseMutexValue(HANDLE mutex) { ReleaseMutex(mutex); }
} // namespace HolderDetail

// Kernel handles that use null for "none" (tokens, processes, threads, events, mutexes).
using UniqueHandle = UniqueResource<HANDLE, HolderDetail::CloseHandleValue>;
using UniqueHKEY = UniqueResource<HKEY, HolderDetail::CloseKey>;
using UniqueHModule = UniqueResource<HMODULE, HolderDetail::UnloadModule>;
using UniqueHLocal = UniqueResource<void*, HolderDetail::FreeLocal>;
using UniqueHGlobal = UniqueResource<HGLOBAL, HolderDetail::FreeGlobal>;
using UniqueTaskMemory = UniqueResource<void*, HolderDetail::FreeTaskMemory>;
using UniqueHIcon = UniqueResource<HICON, HolderDetail::DestroyIconValue>;
using UniqueGdiObject = UniqueResource<HGDIOBJ, HolderDetail::DeleteGdiObject>;
using UniqueHBitmap = UniqueResource<HBITMAP, HolderDetail::DeleteGdiObject>;
using UniqueMemoryDC = UniqueResource<HDC, HolderDetail::DeleteDCValue>;
using UniqueHWnd = UniqueResource<HWND, HolderDetail::DestroyWindowValue>;
// The ownership of a mutex that a wait obtained, given back with ReleaseMutex
// (the handle itself stays open).
using MutexOwnership = UniqueResource<HANDLE, HolderDetail::ReleaseMutexValue>;

// A DC from GetDC, given back with ReleaseDC.
class WindowDC
{
public:
    explicit WindowDC(HWND window) : m_window(window), m_dc(GetDC(window)) {}
    ~WindowDC()
    {
        if (m_dc)
            ReleaseDC(m_window, m_dc);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return m_dc; }

private:
    HWND m_window;
    HDC m_dc;
};

// Restores the DC's previous object when it goes.
class SelectObjectGuard
{
public:
    SelectObjectGuard(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~SelectObjectGuard()
    {
        if (m_previous && m_previous != HGDI_ERROR)
            SelectObject(m_dc, m_previous);
    }
    SelectObjectGuard(const SelectObjectGuard&) = delete;
    SelectObjectGuard& operator=(const SelectObjectGuard&) = delete;
    // Whether the selection was made.
    explicit operator bool() const { return m_previous && m_previous != HGDI_ERROR; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};
