#include "resources/Xxtea.h"

namespace
{
constexpr uint32_t kDelta = 0x9E3779B9u;

inline uint32_t Mix(uint32_t y, uint32_t z, uint32_t sum, uint32_t p, uint32_t e, const uint32_t* key)
{
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}
} // namespace

void XxteaCrypt(uint32_t* v, const uint32_t* key, int32_t n)
{
    if (n > 1)
    {
        const uint32_t count = static_cast<uint32_t>(n);
        uint32_t rounds = 6 + 52 / count;
        uint32_t sum = 0;
        uint32_t z = v[count - 1];
        do
        {
            sum += kDelta;
            const uint32_t e = (sum >> 2) & 3;
            uint32_t p;
            for (p = 0; p < count - 1; ++p)
            {
                const uint32_t y = v[p + 1];
                z = v[p] += Mix(y, z, sum, p, e, key);
            }
            const uint32_t y = v[0];
            z = v[count - 1] += Mix(y, z, sum, p, e, key);
        } while (--rounds);
    }
    else if (n < -1)
    {
        const uint32_t count = static_cast<uint32_t>(-static_cast<int64_t>(n));
        uint32_t rounds = 6 + 52 / count;
        uint32_t sum = rounds * kDelta;
        uint32_t y = v[0];
        do
        {
            const uint32_t e = (sum >> 2) & 3;
            uint32_t p;
            for (p = count - 1; p > 0; --p)
            {
                const uint32_t z = v[p - 1];
                y = v[p] -= Mix(y, z, sum, p, e, key);
            }
            const uint32_t z = v[count - 1];
            y = v[0] -= Mix(y, z, sum, p, e, key);
            sum -= kDelta;
        } while (--rounds);
    }
}
