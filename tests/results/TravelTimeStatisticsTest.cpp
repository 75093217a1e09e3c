#include "results/TravelTimeStatistics.h"

#include "results/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

TravelTimeSums sumsOf(const std::vector<double>& v) {
    TravelTimeSums sums;
    for (double x : v)
        sums.add(x);
    return sums;
}

// NaN equals NaN here; everything else to a relative 1e-12.
void expectSame(double expected, double actual, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual;
        return;
    }
    if (std::isinf(expected) || expected == 0) {
        EXPECT_EQ(expected, actual) << what;
        return;
    }
    EXPECT_NEAR(expected, actual, std::fabs(expected) * 1e-12) << what;
}

struct StatisticsCase {
    std::vector<double> values;
    // As the page writes them, with 3 decimals.
    const char* mean;
    const char* meanError;
    const char* harmonic;
    const char* harmonicError;
};

TEST(TravelTimeStatistics, MeansAndErrorsOfSmallSamples) {
    const StatisticsCase cases[] = {
        {{2, 4}, "3.000", "1.000", "2.667", "0.889"},
        {{}, "0.000", "0.000", "0.000", "0.000"},
        {{5.5}, "5.500", "0.000", "5.500", "0.000"},
        // A zero travel time: its reciprocal is infinite, so the harmonic mean is 0 and its
        // variance NaN.
        {{0, 2}, "1.000", "1.000", "0.000", "NaN"},
        {{0}, "0.000", "0.000", "0.000", "0.000"},
        {{1, 2, 4}, "2.333", "0.882", "1.714", "0.648"},
        {{-1, 3}, "1.000", "2.000", "-3.000", "6.000"},
    };
    for (const StatisticsCase& c : cases) {
        const std::vector<double>& v = c.values;
        const std::string label = "sample of " + std::to_string(v.size()) + " from " +
                                  (v.empty() ? std::string("-") : formatNumber(v[0], 1));
        SCOPED_TRACE(label);
        EXPECT_EQ(formatNumber(arithmeticMean(v), 3), c.mean);
        EXPECT_EQ(formatSqrt(sampleVariance(v) / double(v.empty() ? 1 : v.size()), 3), c.meanError);
        EXPECT_EQ(formatNumber(harmonicMean(v), 3), c.harmonic);
        EXPECT_EQ(formatSqrt(harmonicMeanVariance(v), 3), c.harmonicError);

        const TravelTimeSums sums = sumsOf(v);
        EXPECT_EQ(sums.count(), static_cast<long long>(v.size()));
        EXPECT_EQ(formatNumber(sums.arithmeticMean(), 3), c.mean);
        EXPECT_EQ(formatNumber(sums.arithmeticMeanError(), 3), c.meanError);
        EXPECT_EQ(formatNumber(sums.harmonicMean(), 3), c.harmonic);
        EXPECT_EQ(formatNumber(sums.harmonicMeanError(), 3), c.harmonicError);
    }
}

TEST(TravelTimeStatistics, ReciprocalsKeepTheirOrder) {
    const std::vector<double> r = reciprocals({2, 0.5, -4});
    EXPECT_EQ(r, (std::vector<double>{0.5, 2, -0.25}));
    EXPECT_TRUE(reciprocals({}).empty());
}

TEST(TravelTimeStatistics, RunningSumsGiveTheFiguresOfTheWholeSample) {
    std::mt19937_64 rng(7);
    std::lognormal_distribution<double> days(1.5, 0.6);
    for (int n : {2, 3, 50, 20000}) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i)
            v.push_back(days(rng) + 1000); // a large offset tests the variances' cancellation
        const TravelTimeSums sums = sumsOf(v);
        SCOPED_TRACE(n);
        // The means add the same values in the same order.
        EXPECT_EQ(sums.arithmeticMean(), arithmeticMean(v));
        EXPECT_EQ(sums.harmonicMean(), harmonicMean(v));
        expectSame(sampleVariance(v), sums.sampleVariance(), "sample variance");
        expectSame(harmonicMeanVariance(v), sums.harmonicMeanVariance(), "harmonic variance");
        // The page writes 3 decimals: there the figures are the same to the digit.
        EXPECT_EQ(formatNumber(sums.arithmeticMeanError(), 3),
                  formatSqrt(sampleVariance(v) / n, 3));
        EXPECT_EQ(formatNumber(sums.harmonicMeanError(), 3),
                  formatSqrt(harmonicMeanVariance(v), 3));
    }
}

TEST(TravelTimeMatrix, PointNamesComeFromEverySecondHeaderField) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(TravelTimeMatrix::pointNames("pitcode rel a a b b"), (Names{"rel", "a", "b"}));
    EXPECT_EQ(TravelTimeMatrix::pointNames("pitcode\trel  uk uk\t pf pf "),
              (Names{"rel", "uk", "pf"}));
    EXPECT_EQ(TravelTimeMatrix::pointNames("pitcode rel"), (Names{"rel"}));
    EXPECT_EQ(TravelTimeMatrix::pointNames("pitcode"), Names{});
    EXPECT_EQ(TravelTimeMatrix::pointNames("PITCODE rel a a"), Names{});
    EXPECT_EQ(TravelTimeMatrix::pointNames("pitcodes rel a a"), Names{});
    EXPECT_EQ(TravelTimeMatrix::pointNames(""), Names{});

    TravelTimeMatrix table;
    EXPECT_TRUE(table.readHeader("pitcode rel a a b b\r"));
    EXPECT_EQ(table.names(), (Names{"rel", "a", "b"}));
    EXPECT_FALSE(table.readHeader("tag rel a a"));
    EXPECT_EQ(table.size(), 0);
}

TEST(TravelTimeMatrix, EveryOriginToEveryLaterFirstDetection) {
    TravelTimeMatrix table;
    std::istringstream in("pitcode rel a a b b\n"
                          "F1 100.0 101.5 102.0 104.0 104.5\r\n"
                          // no release date: nothing from the release
                          "F2 0.000000 101.0 101.0 103.0 103.0\n"
                          // seen at b only
                          "F3 100 0 0 106 107\n"
                          // extra fields are ignored
                          "F4 100 102 103 105 105 999 999 999\n"
                          // a short line: b is missing
                          "F5 100 101\n"
                          // a detection before the release is kept as a negative time
                          "F6 100 99.5 99.5\n"
                          "\n");
    ASSERT_EQ(table.read(in), TravelTimeMatrix::Outcome::Read);
    EXPECT_EQ(table.names(), (std::vector<std::string>{"rel", "a", "b"}));

    const TravelTimeSums& relA = table.cell(0, 1);
    EXPECT_EQ(relA.count(), 4); // F1, F4, F5, F6
    EXPECT_DOUBLE_EQ(relA.arithmeticMean(), (1.5 + 2 + 1 - 0.5) / 4);
    const TravelTimeSums& relB = table.cell(0, 2);
    EXPECT_EQ(relB.count(), 3); // F1, F3, F4
    EXPECT_DOUBLE_EQ(relB.arithmeticMean(), (4 + 6 + 5) / 3.0);
    // From the last detection at a to the first at b.
    const TravelTimeSums& aB = table.cell(1, 2);
    EXPECT_EQ(aB.count(), 3); // F1, F2, F4
    EXPECT_DOUBLE_EQ(aB.arithmeticMean(), (2 + 2 + 2) / 3.0);
    EXPECT_DOUBLE_EQ(aB.arithmeticMeanError(), 0);
    // Nothing is kept for the other cells.
    EXPECT_EQ(table.cell(1, 1).count(), 0);
    EXPECT_EQ(table.cell(2, 1).count(), 0);
}

TEST(TravelTimeMatrix, AReleaseOnlyHeaderHasNoPairs) {
    TravelTimeMatrix table;
    ASSERT_TRUE(table.readHeader("pitcode rel"));
    table.addLine("F1 100");
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.cell(0, 0).count(), 0);
}

} // namespace
