#pragma once
// One small owner per kind of Windows resource, so that every path releases
// what it took. Each holder is move-only and names its acts alike: Get()
// borrows, Reset() frees (and takes a new value), Detach() hands the resource
// out, Put() frees and gives the address for an out-parameter.
#include <windows.h>

#include <utility>

namespace HolderDetail
{
template <class T> constexpr T NoValue() { return T{}; }
inline HANDLE InvalidHandle() { return INVALID_HANDLE_VALUE; }

inline void CloseHandleValue(HANDLE h) { CloseHandle(h); }
inline void CloseFind(HANDLE find) { FindClose(find); }
inline void CloseKey(HKEY key) { RegCloseKey(key); }
inline void UnloadModule(HMODULE module) { FreeLibrary(module); }
inline void FreeLocal(void* memory) { LocalFree(memory); }
inline void FreeGlobal(HGLOBAL memory) { GlobalFree(memory); }
inline void FreeTaskMemory(void* memory) { CoTaskMemFree(memory); }
inline void DestroyIconValue(HICON icon) { DestroyIcon(icon); }
inline void DeleteDCValue(HDC dc) { DeleteDC(dc); }
inline void DestroyWindowValue(HWND window) { DestroyWindow(window); }
inline void ReleaseMutexValue(HANDLE mutex) { ReleaseMutex(mutex); }
inline void ReleaseActCtxValue(HANDLE context) { ReleaseActCtx(context); }
} // namespace HolderDetail

// Empty() gives the value that stands for "nothing held": null for most
// kinds, INVALID_HANDLE_VALUE for those whose creator fails with it.
template <class T, auto Close, auto Empty = HolderDetail::NoValue<T>>
class UniqueResource
{
public:
    UniqueResource() = default;
    explicit UniqueResource(T value) : m_value(value) {}
    UniqueResource(UniqueResource&& other) noexcept : m_value(other.Detach()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept
    {
        Reset(other.Detach());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    ~UniqueResource() { Reset(); }

    // Borrows the resource; the holder keeps it.
    T Get() const { return m_value; }
    explicit operator bool() const { return m_value != Empty(); }
    // Hands the resource out; the holder is left empty.
    T Detach() { return std::exchange(m_value, Empty()); }
    // Frees what is held and takes value.
    void Reset(T value = Empty())
    {
        const T old = std::exchange(m_value, value);
        if (old != Empty())
            Close(old);
    }
    // Frees what is held and gives the address for an out-parameter.
    T* Put()
    {
        Reset();
        return &m_value;
    }

private:
    T m_value = Empty();
};

// Kernel handles that use null for "none" (tokens, processes, threads, events, mutexes).
using UniqueHandle = UniqueResource<HANDLE, HolderDetail::CloseHandleValue>;
// Handles whose creator fails with INVALID_HANDLE_VALUE.
using UniqueToolhelpSnapshot = UniqueResource<HANDLE, HolderDetail::CloseHandleValue, HolderDetail::InvalidHandle>;
using UniqueFileHandle = UniqueResource<HANDLE, HolderDetail::CloseHandleValue, HolderDetail::InvalidHandle>;
using UniqueFindHandle = UniqueResource<HANDLE, HolderDetail::CloseFind, HolderDetail::InvalidHandle>;
using UniqueHKEY = UniqueResource<HKEY, HolderDetail::CloseKey>;
using UniqueHModule = UniqueResource<HMODULE, HolderDetail::UnloadModule>;
using UniqueHLocal = UniqueResource<void*, HolderDetail::FreeLocal>;
using UniqueHGlobal = UniqueResource<HGLOBAL, HolderDetail::FreeGlobal>;
using UniqueTaskMemory = UniqueResource<void*, HolderDetail::FreeTaskMemory>;
using UniqueHIcon = UniqueResource<HICON, HolderDetail::DestroyIconValue>;
using UniqueMemoryDC = UniqueResource<HDC, HolderDetail::DeleteDCValue>;
using UniqueHWnd = UniqueResource<HWND, HolderDetail::DestroyWindowValue>;
// An activation context made by CreateActCtxW; its failure value,
// INVALID_HANDLE_VALUE, is never stored in it.
using UniqueActCtx = UniqueResource<HANDLE, HolderDetail::ReleaseActCtxValue>;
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
    HDC Get() const { return m_dc; }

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
