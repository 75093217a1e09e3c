/*
 * Checks that appendFixed writes a double as the same text std::to_chars gives in fixed notation
 * with six decimals. Each value is formatted both ways and the two strings are compared. The
 * values are a fixed list of edge values (signed zeros, halves at the sixth decimal, huge and tiny
 * magnitudes, infinity and NaN) followed by 200000 generated values.
 */
#include "engine/FixedNotation.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

std::string viaToChars(double value) {
    // The largest double has 309 integer digits in fixed notation; with the sign, the point and
    // six decimals it still fits in 400 characters.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

std::string viaAppend(double value) {
    // The leading character is stripped again on return, so the comparison sees only what
    // appendFixed added after it.
    std::string text = "x";
    appendFixed(text, value);
    return text.substr(1); // appends, keeping what was there
}

TEST(FixedNotation, GivesTheTextOfToChars) {
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -999.0,
                            0.5,
                            0.0000005,
                            0.0000015,
                            0.0000025,
                            256.0,
                            255.999999,
                            2456049.0,
                            2456049.5,
                            2456049.123456789,
                            2456049.0000005,
                            -2456049.25,
                            4398046511103.5,
                            4398046511104.0,
                            1e300,
                            -1e-300,
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::infinity(),
                            std::nan("")};
    for (double value : cases)
        EXPECT_EQ(viaAppend(value), viaToChars(value)) << value;

    // Dates of the detection-date lines with every fraction of a day a clock can give, and
    // random values around them.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> days(2440000.0, 2470000.0);
    for (int i = 0; i < 200000; ++i) {
        // Odd i takes a uniform day number. Even i gives whole seconds near one day: floor(days)
        // spans 2440000 to 2469999, and dividing by 86400 gives about 28.24 to 28.59. Subtracting
        // 28 leaves values from about 2456049.24 to 2456049.59.
        const double value =
            i % 2 ? days(random) : 2456049.0 + std::floor(days(random)) / 86400.0 - 28.0;
        // ASSERT stops at the first mismatch rather than reporting up to 200000 failures.
        ASSERT_EQ(viaAppend(value), viaToChars(value)) << value;
    }
}

} // namespace
