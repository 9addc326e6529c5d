#pragma once

#include <cstdint>

namespace kitgen {
// Deterministic white noise: every sound seeds its own source, so the kit comes out the same on
// every run and on every machine (no library generator whose sequence may differ between builds).
class RandomSource {
public:
    explicit RandomSource(std::uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
    {
        if (state == 0)
            state = 1;
    }

    std::uint64_t nextBits()
    {
        // xorshift64*
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1Dull;
    }

    // Uniform in [0, 1).
    double unit() { return static_cast<double>(nextBits() >> 11) * (1.0 / 9007199254740992.0); }

    // Uniform in [-1, 1).
    double bipolar() { return unit() * 2.0 - 1.0; }

private:
    std::uint64_t state;
};
} // namespace kitgen
