// Inputs the fuzz targets found, each kept as a fixture named after what it shows.
#include "results/DravoData.h"
#include "results/ParseError.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

std::unique_ptr<dravo::DravoData> readFixture(const std::string& name) {
    std::ifstream in(zandor_test::dataPath("fuzz/" + name), std::ios::binary);
    EXPECT_TRUE(in.is_open()) << name;
    return std::make_unique<dravo::DravoData>(in, name);
}

// The largest int as the number of periods: the file cannot hold a row of that many
// codes, and the check must not overflow on the way.
TEST(FuzzRegressionTest, NumberOfPeriodsAtIntMaxIsRefused) {
    try {
        readFixture("nper_int_max.ch");
        FAIL() << "read without an error";
    } catch (const ParseError& error) {
        EXPECT_NE(error.what().find("is more than the file can hold"), std::string::npos)
            << error.what();
    }
}

} // namespace
