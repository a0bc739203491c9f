#pragma once
// Corrected Block TEA (XXTEA) in its published reference form. Plain C++ so
// that the build-time string encipherer in tools/ shares this one source.
#include <cstdint>

// n > 1 enciphers n words in place, n < -1 deciphers -n words in place; any
// other n does nothing. The key is four 32-bit words.
void XxteaCrypt(uint32_t* v, const uint32_t* key, int32_t n);
