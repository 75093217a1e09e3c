/*
 * Checks that DetectorMemo::find returns the very same detector pointer as a direct
 * ObsSite::findDetector call, over 20000 random queries against sites parsed from text. Times sit
 * on and beside every range and exception bound, down to the neighbouring doubles, plus random
 * times, and coils mix valid, case-changed and unknown names. Runs of queries at one repeated time
 * mimic the rows of one visit, and the found count shows both hits and misses occurred.
 */
#include "engine/DetectorMemo.h"

#include "config/DateTime.h"
#include "config/SitesConfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ranges that meet and overlap, exceptions inside and across them.
const char* const sitesText = "code: ABC\n"
                              "{\n"
                              "  range: 01-Jan-05 28-Feb-10\n"
                              "  {\n"
                              "    R: J : 1 : BYPASS : 01 02\n"
                              "    S: J : 2 : SAMPLE : 0A\n"
                              "  }\n"
                              "  range: 01-Jan-09 Present\n"
                              "  {\n"
                              "    R: J : 1 : BYPASS, UPPER : 01 02 03\n"
                              "    T: J : 2 : RACEWAY : 0B 1\n"
                              "  }\n"
                              "  exception: 02-May-09+06:00:00 04-May-09+18:00:00  "
                              "{ S: J : 2 : SAMPLE ALL : 01 02 }\n"
                              "  exception: 03-May-09 10-Jun-09  { U: A : 3 : ODD : 03 }\n"
                              "}\n"
                              "code: XYZ\n"
                              "{\n"
                              "  range: 01-Jan-05 Present\n"
                              "  {\n"
                              "    R: J : 1 : BYPASS : 01 02\n"
                              "  }\n"
                              "}\n";

TEST(DetectorMemo, GivesTheDetectorsOfTheSiteForEveryCoilAndTime) {
    SitesConfig config;
    std::istringstream in(sitesText);
    config.readFrom(in);
    const ObsSite* abc = config.findObsSite("ABC");
    const ObsSite* xyz = config.findObsSite("XYZ");
    ASSERT_TRUE(abc && xyz);

    const std::vector<std::string> coils = {
        "01", "02", "1", "03", "0A", "0a", "0B", "B", "BY", "BYPASS UPPER", "99", "SAMPLE", "x"};
    std::vector<double> times;
    // Around every bound, and spread over the years.
    for (double bound : {julianDateTime(2005, 1, 1, 0, 0, 0), julianDateTime(2009, 1, 1, 0, 0, 0),
                         julianDateTime(2009, 5, 2, 6, 0, 0), julianDateTime(2009, 5, 3, 0, 0, 0),
                         julianDateTime(2009, 5, 4, 18, 0, 0), julianDateTime(2009, 6, 10, 0, 0, 0),
                         julianDateTime(2010, 2, 28, 23, 59, 50)})
        for (double step : {-1.0, -1e-5, 0.0, 1e-5, 1.0}) {
            times.push_back(bound + step);
            // The neighbouring doubles of a bound, on both sides.
            times.push_back(std::nextafter(bound + step, -1e300));
            times.push_back(std::nextafter(bound + step, 1e300));
        }
    // Fixed seed, so a failure repeats with the same queries.
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i)
        times.push_back(julianDateTime(2004, 6, 1, 0, 0, 0) + (random() % 3000000) / 1000.0);

    DetectorMemo memo;
    int found = 0;
    for (int round = 0; round < 20000; ++round) {
        const ObsSite& site = random() % 5 == 0 ? *xyz : *abc;
        const std::string& coil = coils[random() % coils.size()];
        // Rows mostly keep the time of the row before, as the rows of one visit do.
        const double time = times[random() % (round % 3 == 0 ? times.size() : 6)];
        const DetectorSpec* detector = site.findDetector(coil, time);
        // Compared as pointers: the memo must return the site's own spec, or null where the site
        // has none.
        EXPECT_EQ(memo.find(site, coil, time), detector) << site.code << " " << coil << " " << time;
        found += detector != nullptr;
    }
    // Between 2000 and 18000 hits, so answers that are all found or all missing do not pass
    // unnoticed.
    EXPECT_GT(found, 2000);
    EXPECT_LT(found, 18000);
}

} // namespace
