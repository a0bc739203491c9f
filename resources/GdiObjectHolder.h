#pragma once
// Owner of one GDI object handle for the length of a scope.
#include <windows.h>

#include <utility>

namespace WICD2D
{
class GdiObjectHolder
{
public:
    GdiObjectHolder() = default;
    explicit GdiObjectHolder(HGDIOBJ object) : m_object(object) {}
    GdiObjectHolder(const GdiObjectHolder&) = delete;
    GdiObjectHolder& operator=(const GdiObjectHolder&) = delete;
    ~GdiObjectHolder() { Release(); }

    HGDIOBJ Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Deletes the object; a handle that cannot be deleted stays held.
    void Release()
    {
        if (m_object && DeleteObject(m_object))
            m_object = nullptr;
    }
    // Hands the handle out without deleting it; the holder is left empty.
    HGDIOBJ Detach() { return std::exchange(m_object, nullptr); }

private:
    HGDIOBJ m_object = nullptr;
};
} // namespace WICD2D
