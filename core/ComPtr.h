#pragma once
// Reference-counting holder of one COM interface. Names its acts as the other
// holders do: Get borrows, Reset releases, Detach hands the reference out, Put
// releases and gives the address for an out-parameter.
#include <windows.h>
#include <objbase.h>

#include <type_traits>
#include <utility>

template <class T>
class ComPtr
{
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    // Shares p: takes a reference of its own. An owned reference is adopted
    // with Attach instead, so that taking one over cannot leak it.
    explicit ComPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(const ComPtr& other) : ComPtr(other.m_p) {}
    // Shares an interface held as a derived one (IWICBitmap as IWICBitmapSource).
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ComPtr(const ComPtr<U>& other) : ComPtr(static_cast<T*>(other.Get()))
    {
    }
    ComPtr(ComPtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ComPtr& operator=(ComPtr other) noexcept
    {
        std::swap(m_p, other.m_p);
        return *this;
    }
    ~ComPtr() { Reset(); }

    // Adopts a reference that the caller already owns.
    static ComPtr Attach(T* p)
    {
        ComPtr result;
        result.m_p = p;
        return result;
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    // Passes as the borrowed interface, so checked steps read as plain calls.
    operator T*() const { return m_p; }
    // As Put(): an out-parameter written through &p cannot leak what p held.
    T** operator&() { return Put(); }
    // The address of what is held, for an in-and-out parameter.
    T** GetAddressOf() { return &m_p; }

    // Releases what is held and gives the address for an out-parameter, so an
    // interface already held can never leak through it.
    T** Put()
    {
        Reset();
        return &m_p;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    // Releases what is held; the holder is left empty.
    void Reset()
    {
        if (T* old = std::exchange(m_p, nullptr))
            old->Release();
    }
    // Hands the reference out to the caller.
    T* Detach() { return std::exchange(m_p, nullptr); }
    // Gives the caller a reference of its own through an out-parameter.
    void CopyTo(T** out) const
    {
        *out = m_p;
        if (m_p)
            m_p->AddRef();
    }

    // Asks the held object for another of its interfaces.
    template <class U>
    HRESULT QueryInterface(U** out) const
    {
        return m_p->QueryInterface(__uuidof(U), reinterpret_cast<void**>(out));
    }

    template <class U>
    HRESULT As(ComPtr<U>& out) const
    {
        return m_p->QueryInterface(__uuidof(U), out.PutVoid());
    }

    HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer = nullptr, DWORD context = CLSCTX_INPROC_SERVER)
    {
        return ::CoCreateInstance(clsid, outer, context, __uuidof(T), PutVoid());
    }

private:
    T* m_p = nullptr;
};
