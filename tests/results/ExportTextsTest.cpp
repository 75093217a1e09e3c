// The texts of the three exports, without a window, against the files the program has
// always saved for the fixtures (tests/data/results/*_cjs_data.csv, *_covar.txt,
// *_tt_data.csv).
#include "common/TestSupport.h"
#include "results/CjsExports.h"
#include "results/CjsResults.h"
#include "results/TravelTimeReport.h"
#include "results/TravelTimeStatistics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

TEST(ExportTexts, CjsCsvAndCovarianceTextAsSaved) {
    const std::string path = zandor_test::dataPath("results/two_populations.ch");
    std::ifstream in(path);
    const CjsResults results(in, path);
    EXPECT_EQ(writeCjsCsv(results), zandor_test::fileBytes(zandor_test::dataPath(
                                        "results/two_populations_cjs_data.csv")));
    EXPECT_EQ(writeCovarianceReport(results, "two_populations"),
              zandor_test::fileBytes(zandor_test::dataPath("results/two_populations_covar.txt")));

    // Written a population at a time, for a page that lets events through between them:
    // one call after each population, and the same texts.
    int csvCalls = 0, covarianceCalls = 0;
    const std::string csv = writeCjsCsv(results, [&] { ++csvCalls; });
    const std::string covariance =
        writeCovarianceReport(results, "two_populations", [&] { ++covarianceCalls; });
    EXPECT_EQ(csvCalls, results.populations());
    EXPECT_EQ(covarianceCalls, results.populations());
    EXPECT_EQ(csv, writeCjsCsv(results));
    EXPECT_EQ(covariance, writeCovarianceReport(results, "two_populations"));
}

TEST(ExportTexts, TravelTimeCsvAsSaved) {
    std::ifstream in(zandor_test::dataPath("results/two_sites.dd"));
    TravelTimeMatrix matrix;
    ASSERT_EQ(matrix.read(in), TravelTimeMatrix::Outcome::Read);
    EXPECT_EQ(writeTravelTimeCsv(matrix),
              zandor_test::fileBytes(zandor_test::dataPath("results/two_sites_tt_data.csv")));
}

// The cells of the page's three tables for pairs of one, two and no travel times.
TEST(ExportTexts, TravelTimeCells) {
    TravelTimeSums one, two, none;
    one.add(2.5);
    two.add(2);
    two.add(4);
    const struct {
        const TravelTimeSums& times;
        TravelTimeStatistic statistic;
        const char* cell;
    } cases[] = {
        {one, TravelTimeStatistic::ArithmeticMean, "2.500 (0.000)"},
        {two, TravelTimeStatistic::ArithmeticMean, "3.000 (1.000)"},
        {two, TravelTimeStatistic::HarmonicMean, "2.667 (0.889)"},
        {two, TravelTimeStatistic::Count, "2"},
        {none, TravelTimeStatistic::ArithmeticMean, "NA"},
        {none, TravelTimeStatistic::HarmonicMean, "NA"},
        {none, TravelTimeStatistic::Count, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(travelTimeCell(c.times, c.statistic, 3), c.cell) << c.cell;
}
