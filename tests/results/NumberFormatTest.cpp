/*
 * Tests the three number formatters of the results pages: formatNumber and formatFixed write fixed
 * notation at a given precision, and formatSqrt writes the root of a variance. Each test lists
 * cases of value, precision and expected text. The cases also pin each formatter's texts for
 * values that are not finite, which differ between them.
 */
#include "results/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

struct NumberCase {
    double x;
    int precision;
    const char* text;
};

// Negative infinity comes out as "Inf" without a sign, and a negative precision writes no
// decimals, as 3.25 at -1 gives "3".
TEST(NumberFormat, FormatNumberWritesFixedNotationAndNamesNonFiniteValues) {
    const NumberCase cases[] = {
        {0.5, 4, "0.5000"},
        {-2, 0, "-2"},
        {2.0 / 3.0, 3, "0.667"},
        {1234567.891, 2, "1234567.89"},
        {0.1, 12, "0.100000000000"},
        {1e20, 1, "100000000000000000000.0"},
        {0, 2, "0.00"},
        {3.25, -1, "3"},
        {nan, 3, "NaN"},
        {inf, 3, "Inf"},
        {-inf, 3, "Inf"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(formatNumber(c.x, c.precision), c.text) << c.x << " with " << c.precision;
    // The largest double is still finite: all of its digits, none of them an "Inf".
    const std::string largest = formatNumber(std::numeric_limits<double>::max(), 15);
    // The largest double is about 1.797e308, so it has 309 integer digits; with the point and 15
    // decimals that makes 325 characters.
    EXPECT_EQ(largest.size(), 309u + 1u + 15u);
    EXPECT_EQ(largest.substr(0, 6), "179769");
}

TEST(NumberFormat, FormatSqrtTakesTheRootOfAVariance) {
    // Any negative variance, down to negative infinity, gives "NaN". The root of 1e-30 is 1e-15,
    // which rounds to all zeros at 12 decimals.
    const NumberCase cases[] = {
        {0.25, 3, "0.500"}, {0, 2, "0.00"},    {4, 0, "2"},
        {2, 4, "1.4142"},   {-0.01, 3, "NaN"}, {-inf, 3, "NaN"},
        {nan, 3, "NaN"},    {inf, 3, "Inf"},   {1e-30, 12, "0.000000000000"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(formatSqrt(c.x, c.precision), c.text) << c.x << " with " << c.precision;
}

// The Cormack-Jolly-Seber page's cells and the covariance export: the toolkit's fixed
// notation, whose texts for values that are not finite differ from formatNumber's.
TEST(NumberFormat, FormatFixedWritesAsTheToolkitDoes) {
    // A small negative value keeps its sign after rounding, so -0.00001 gives "-0.0000".
    const NumberCase cases[] = {
        {0.5, 4, "0.5000"},          {-2, 0, "-2"},
        {2.0 / 3.0, 3, "0.667"},     {nan, 3, "nan"},
        {std::sqrt(-1.0), 2, "nan"}, {inf, 3, "inf"},
        {-inf, 3, "-inf"},           {-0.00001, 4, "-0.0000"},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(formatFixed(c.x, c.precision), c.text) << c.x << " with " << c.precision;
}

} // namespace
