#pragma once
// Milliseconds from an arbitrary origin; only differences between two
// readings mean anything. Falls back to GetTickCount without a performance counter.
#include <cstdint>

uint64_t GetMilliseconds();

// A performance-counter reading in milliseconds (rounded down), for any
// reading of a counter that ticks fewer than 2^64 / 1000 times a second.
uint64_t CounterToMilliseconds(uint64_t counter, uint64_t frequency);
