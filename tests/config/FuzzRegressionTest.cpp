// Inputs the fuzz targets found, each kept as a fixture named after what it shows.
#include "config/DateTime.h"
#include "config/SitesConfig.h"

#include "common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <climits>

namespace {

QString fixture(const char* name) {
    return QFile::decodeName(zandor_test::dataPath(std::string("fuzz/") + name).c_str());
}

// A month number too large for an int is read as the largest int and goes through the
// date arithmetic unchecked like any other month, without overflowing on the way.
TEST(FuzzRegressionTest, RangeMonthPastIntMaxGoesThroughTheDateArithmetic) {
    SitesConfig config;
    ASSERT_TRUE(config.load(fixture("range_month_past_int_max.txt")));
    ASSERT_EQ(config.obsSites().size(), 1u);
    ASSERT_EQ(config.obsSites()[0]->ranges.size(), 1u);
    EXPECT_DOUBLE_EQ(config.obsSites()[0]->ranges[0].start, 65715665859.5);
    EXPECT_DOUBLE_EQ(julianDay(2000, INT_MAX, 1), 65715665859.5);
}

} // namespace
