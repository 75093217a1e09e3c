/*
 * Implements the seeded generator: next advances the state by a fixed step and mixes it into a
 * 64-bit output. below, between and chance build bounded values and coin tosses from next alone.
 */
#include "bench/SplitMix64.h"

#include <limits>

std::uint64_t SplitMix64::next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t SplitMix64::below(std::uint64_t n) {
    if (n == 0)
        return 0;
    // Rejection keeps every value equally likely.
    const std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    // Draws at or above limit are redrawn, which leaves a range whose size is a multiple of n
    // before the remainder is taken.
    const std::uint64_t limit = max - max % n;
    std::uint64_t x = next();
    while (x >= limit)
        x = next();
    return x % n;
}

long long SplitMix64::between(long long low, long long high) {
    if (high < low)
        return low;
    // span counts the values in the closed range; for example, between(0, 3) gives a span of 4 and
    // a result from 0 to 3.
    const auto span = static_cast<std::uint64_t>(high - low) + 1;
    return low + static_cast<long long>(below(span));
}

bool SplitMix64::chance(double p) {
    // 53 random bits against p scaled to 2^53: exact for every probability a study uses.
    const double scale = 9007199254740992.0;
    if (p <= 0)
        return false;
    if (p >= 1)
        return true;
    return (next() >> 11) < static_cast<std::uint64_t>(p * scale);
}
