#pragma once
// The engine's one random generator (xoshiro256**), seeded per process, so a
// run is reproducible from its seed.

#include <cstdint>

namespace vt {

class Random {
public:
    explicit Random(uint64_t seed = 1) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    // Uniform integer in [min, maxExclusive); min when the range is empty.
    int32_t Int(int32_t min, int32_t maxExclusive);
    // Uniform real in [min, max], both bounds included.
    float Float(float min, float max);

private:
    uint64_t s_[4];
};

}  // namespace vt
