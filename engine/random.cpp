/*
 * Expands one seed into four state words, steps them for each 64-bit draw, and maps draws onto
 * integer or float ranges.
 */
#include "engine/random.h"

namespace vt {

namespace {
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
    for (auto& s : s_) s = SplitMix(seed);
}

uint64_t Random::Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

int32_t Random::Int(int32_t min, int32_t maxExclusive) {
    // Returns without drawing, so the sequence does not advance.
    if (maxExclusive <= min) return min;
    // Widened first: INT32_MIN to INT32_MAX spans 4294967295, too much for int32_t.
    uint64_t range = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // rejection sampling keeps it uniform
    uint64_t limit = UINT64_MAX - UINT64_MAX % range;
    uint64_t x;
    // The limit is a multiple of the range; for range 10 the top six 64-bit values are redrawn.
    do x = Next();
    while (x >= limit);
    return static_cast<int32_t>(min + static_cast<int64_t>(x % range));
}

float Random::Float(float min, float max) {
    // 24 random bits over [0, 2^24] inclusive so both bounds can come out
    uint64_t x = Next() % ((1ull << 24) + 1);
    float t = static_cast<float>(x) / static_cast<float>(1u << 24);
    float v = min + (max - min) * t;
    // Rounding in the sum above could miss max, so x = 2^24 returns it exactly.
    if (t >= 1.0f) v = max;
    return v;
}

}  // namespace vt
