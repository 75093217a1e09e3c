#pragma once
// A small seeded random generator. Its sequence is fixed by the algorithm alone (no library
// distributions, no floating-point functions), so a generated study is the same bytes on
// every machine and with every library version.
#include <cstdint>

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state(seed) {}

    std::uint64_t next();
    // Uniform in [0, n); 0 when n is 0.
    std::uint64_t below(std::uint64_t n);
    // Uniform in [low, high], both included; low when high < low.
    long long between(long long low, long long high);
    // True with probability p (0 never, 1 always).
    bool chance(double p);

private:
    std::uint64_t state;
};
