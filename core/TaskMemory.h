#pragma once
// Owner of one block of COM task memory seen as a T (an item id list, a wide
// string), freed with CoTaskMemFree. Like ComPtr, &holder frees what is held
// and gives the address for an out-parameter, so a block cannot leak through it.
#include <windows.h>
#include <objbase.h>

#include <utility>

template <class T>
class TaskMemory
{
public:
    TaskMemory() = default;
    TaskMemory(TaskMemory&& other) noexcept : m_p(other.Detach()) {}
    TaskMemory& operator=(TaskMemory&& other) noexcept
    {
        Reset(other.Detach());
        return *this;
    }
    TaskMemory(const TaskMemory&) = delete;
    TaskMemory& operator=(const TaskMemory&) = delete;
    ~TaskMemory() { Reset(); }

    T* Get() const { return m_p; }
    // Passes as the borrowed block, so calls that read it take the holder itself.
    operator T*() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    T** operator&() { return Put(); }

    T* Detach() { return std::exchange(m_p, nullptr); }
    void Reset(T* p = nullptr)
    {
        if (T* old = std::exchange(m_p, p))
            CoTaskMemFree(old);
    }
    T** Put()
    {
        Reset();
        return &m_p;
    }

private:
    T* m_p = nullptr;
};
