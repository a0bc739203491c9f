#pragma once
// Owner of one GDI object handle (a bitmap, brush, font, region...), typed as
// the handle it holds: GdiObjectHolder dib(CreateDIBSection(...)) holds an
// HBITMAP. Names its acts as the other holders do: Get, Reset, Detach, Put.
#include <windows.h>

#include <type_traits>
#include <utility>

namespace WICD2D
{
template <class Handle = HGDIOBJ>
class GdiObjectHolder
{
    static_assert(std::is_convertible_v<Handle, HGDIOBJ>, "GdiObjectHolder holds GDI object handles");

public:
    GdiObjectHolder() = default;
    explicit GdiObjectHolder(Handle object) : m_object(object) {}
    GdiObjectHolder(GdiObjectHolder&& other) noexcept : m_object(other.Detach()) {}
    GdiObjectHolder& operator=(GdiObjectHolder&& other) noexcept
    {
        Reset(other.Detach());
        return *this;
    }
    GdiObjectHolder(const GdiObjectHolder&) = delete;
    GdiObjectHolder& operator=(const GdiObjectHolder&) = delete;
    ~GdiObjectHolder() { Reset(); }

    Handle Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Deletes the object; a handle that cannot be deleted stays held unless
    // a new one takes its place.
    void Reset(Handle object = nullptr)
    {
        if (m_object && !DeleteObject(m_object) && !object)
            return;
        m_object = object;
    }
    // Hands the handle out without deleting it; the holder is left empty.
    Handle Detach() { return std::exchange(m_object, nullptr); }
    // Deletes what is held and gives the address for an out-parameter.
    Handle* Put()
    {
        Reset();
        return &m_object;
    }

private:
    Handle m_object = nullptr;
};
} // namespace WICD2D
