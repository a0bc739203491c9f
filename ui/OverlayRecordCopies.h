#pragma once
// The overlay records that a control keeps in its "Overlay0" to "Overlay3"
// properties: copies in COM task memory, each built and destroyed as a C++
// object, so every copy holds and releases its own reference on overlayBitmap.
#include "resources/Overlay.h"

// A copy of record, or null when the task memory cannot be allocated.
OverlayRecord* CopyOverlayRecord(const OverlayRecord& record);

// Destroys a copy made by CopyOverlayRecord and frees its memory; null: nothing.
void FreeOverlayRecordCopy(OverlayRecord* copy);
