#pragma once
// Milliseconds from an arbitrary origin; only differences between two
// readings mean anything. Falls back to GetTickCount without a performance counter.
#include <cstdint>

uint64_t GetMilliseconds();
