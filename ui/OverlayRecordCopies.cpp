/*
 * Pairs CoTaskMemAlloc with placement new and the explicit destructor call with CoTaskMemFree, so
 * neither half may be replaced alone.
 */
#include "ui/OverlayRecordCopies.h"

#include <objbase.h>

#include <new>

OverlayRecord* CopyOverlayRecord(const OverlayRecord& record)
{
    void* memory = CoTaskMemAlloc(sizeof(OverlayRecord));
    if (!memory)
        return nullptr;
    return new (memory) OverlayRecord(record);
}

void FreeOverlayRecordCopy(OverlayRecord* copy)
{
    if (!copy)
        return;
    copy->~OverlayRecord();
    CoTaskMemFree(copy);
}
