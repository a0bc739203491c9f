#pragma once
// Follows COM task memory through a real IMallocSpy, so that a test can tell
// how often a block was freed since Start. A freed block's address may come
// back from a later allocation: the frees after that are another block's.
#include <windows.h>
#include <objbase.h>

#include <map>
#include <mutex>
#include <string>

class TaskMemorySpy : public IMallocSpy
{
public:
    // Registers the spy for the process; the thread must be in an apartment.
    bool Register() { return SUCCEEDED(CoRegisterMallocSpy(this)); }

    void Start()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_events.clear();
        m_counting = true;
    }

    // The frees of a block that existed at Start, before its address was
    // allocated again: 1 is the only right answer for a block given back.
    int Frees(void* block)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        int frees = 0;
        for (char e : m_events[block])
        {
            if (e == kAllocated)
                break;
            ++frees;
        }
        return frees;
    }

    // The frees of a block handed out after Start (the occurrence-th one handed
    // out at that address, from 1), before its address was allocated once
    // more. The giver marks the hand-out by asking the task allocator whether
    // it made the block (IMalloc::DidAlloc).
    int FreesOfHandedOut(void* block, int occurrence = 1)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const std::string& events = m_events[block];
        size_t handedOut = std::string::npos;
        for (int found = 0; found < occurrence; ++found)
        {
            handedOut = events.find(kHandedOut, handedOut + 1);
            if (handedOut == std::string::npos)
                return -1;
        }
        int frees = 0;
        for (size_t i = handedOut + 1; i < events.size() && events[i] != kAllocated; ++i)
            frees += events[i] == kFreed;
        return frees;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        *out = nullptr;
        if (riid != IID_IUnknown && riid != IID_IMallocSpy)
            return E_NOINTERFACE;
        *out = static_cast<IMallocSpy*>(this);
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T size) override { return size; }
    void* STDMETHODCALLTYPE PostAlloc(void* block) override
    {
        Note(block, kAllocated);
        return block;
    }
    void* STDMETHODCALLTYPE PreFree(void* block, BOOL) override
    {
        Note(block, kFreed);
        return block;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    SIZE_T STDMETHODCALLTYPE PreRealloc(void* block, SIZE_T size, void** newBlock, BOOL) override
    {
        *newBlock = block;
        return size;
    }
    void* STDMETHODCALLTYPE PostRealloc(void* block, BOOL) override { return block; }
    void* STDMETHODCALLTYPE PreGetSize(void* block, BOOL) override { return block; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T size, BOOL) override { return size; }
    void* STDMETHODCALLTYPE PreDidAlloc(void* block, BOOL) override
    {
        Note(block, kHandedOut);
        return block;
    }
    int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int allocated) override { return allocated; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}

private:
    static constexpr char kAllocated = 'a';
    static constexpr char kFreed = 'f';
    static constexpr char kHandedOut = 'h';

    void Note(void* block, char event)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_counting && block)
            m_events[block].push_back(event);
    }

    std::mutex m_lock;
    bool m_counting = false;
    // What happened at each address since Start, in order.
    std::map<void*, std::string> m_events;
};
