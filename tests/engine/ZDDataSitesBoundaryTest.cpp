/*
 * Checks that a detection time read from an observation row meets the bounds of sites
 * configuration ranges and exceptions exactly. Random second-exact UTC instants are written both
 * in detection layouts and in bound layouts. The time read for an instant must equal the bound and
 * lie inside it, while the neighbouring second must fall outside. The second test reads a whole
 * site block and looks a detector up at both ends and one second past them.
 */
#include "engine/ZDObs.h"

#include "config/DetectorException.h"
#include "config/DetectorRange.h"
#include "config/SitesConfig.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

namespace {

const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Instant {
    int year, month, day, hour, minute, second;
};

Instant instantAt(qint64 secondsSinceEpoch) {
    const QDateTime t = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC);
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

// The instant as an interrogation file writes it, in one of several layouts.
std::string detectionText(const Instant& i, int layout) {
    char buf[64];
    // Hours for the 12-hour layout: hour 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
    const int hour12 = i.hour % 12 == 0 ? 12 : i.hour % 12;
    const char* mark = i.hour < 12 ? "AM" : "PM";
    // Picks by layout%4: ISO, slashes with a four-digit year, slashes with a two-digit year and
    // day mark, or day, month name and year with unpadded hour and minute such as 9:5:07.
    switch (layout % 4) {
    case 0:
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", i.year, i.month, i.day,
                      i.hour, i.minute, i.second);
        break;
    case 1:
        std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", i.month, i.day, i.year,
                      i.hour, i.minute, i.second);
        break;
    case 2:
        std::snprintf(buf, sizeof buf, "%d/%d/%02d %d:%02d:%02d %s", i.month, i.day, i.year % 100,
                      hour12, i.minute, i.second, mark);
        break;
    default:
        std::snprintf(buf, sizeof buf, "%02d-%s-%04d %d:%d:%02d", i.day, monthNames[i.month - 1],
                      i.year, i.hour, i.minute, i.second);
        break;
    }
    return buf;
}

// The same instant as a range or exception bound of the sites configuration.
std::string boundText(const Instant& i, int form) {
    char buf[64];
    // Bound texts join date and time with '+' instead of a blank.
    if (form % 2 == 0)
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d+%02d:%02d:%02d", i.year, i.month, i.day,
                      i.hour, i.minute, i.second);
    else
        std::snprintf(buf, sizeof buf, "%02d-%s-%04d+%02d:%02d:%02d", i.day,
                      monthNames[i.month - 1], i.year, i.hour, i.minute, i.second);
    return buf;
}

double detectionTime(ZDObs& obs, const std::string& timeText) {
    // A comma row keeps the blank inside the time field, and its last field 01 matches the 01
    // passed to findDetector. A failed read is recorded, but the stored time is still returned.
    EXPECT_TRUE(obs.readLine("3D9.1BF3C1D2E4,OBS1," + timeText + ",01")) << timeText;
    return obs.time;
}

TEST(ZDDataSitesBoundary, DetectionAtARangeEndLiesInTheRange) {
    std::mt19937 random(4242);
    // Second-exact instants from 1985 to 2035.
    std::uniform_int_distribution<qint64> seconds(473385600LL, 2082758399LL);
    ZDObs obs;
    for (int n = 0; n < 4000; ++n) {
        const qint64 s = seconds(random);
        const Instant at = instantAt(s), before = instantAt(s - 1), after = instantAt(s + 1);
        const std::string text = detectionText(at, n);
        const double t = detectionTime(obs, text);

        // Detection and bound layouts shift with n so their pairings vary; exact double equality
        // means both readers must reach the same Julian value.
        const DetectorRange range("1980-01-01", boundText(at, n));
        EXPECT_EQ(t, range.end) << text;
        EXPECT_TRUE(range.covers(t)) << text;
        EXPECT_FALSE(range.covers(detectionTime(obs, detectionText(after, n + 1)))) << text;

        // An exception open until Present starts at the instant, so the second before it must be
        // outside.
        const DetectorException exception(boundText(at, n + 1), "Present", DetectorSpec());
        EXPECT_EQ(t, exception.start) << text;
        EXPECT_TRUE(exception.covers(t)) << text;
        EXPECT_FALSE(exception.covers(detectionTime(obs, detectionText(before, n + 2)))) << text;
    }
}

TEST(ZDDataSitesBoundary, DetectorLookUpAtTheBoundsOfARange) {
    std::mt19937 random(1999);
    std::uniform_int_distribution<qint64> seconds(473385600LL, 2082758399LL);
    ZDObs obs;
    SitesConfig config;
    for (int n = 0; n < 300; ++n) {
        // Ranges last 1 to 1000000 seconds, so each end lies after its start.
        const qint64 s = seconds(random), length = 1 + s % 1000000;
        const Instant first = instantAt(s), last = instantAt(s + length);
        std::istringstream text("code: OBS1\n{\n  range: " + boundText(first, n) + " " +
                                boundText(last, n + 1) +
                                "\n  {\n    R: J : 1 : RIGHT : 01\n  }\n}\n");
        config.readFrom(text);
        const std::string atStart = detectionText(first, n), atEnd = detectionText(last, n + 3);
        EXPECT_NE(config.findDetector("OBS1", "01", detectionTime(obs, atStart)), nullptr)
            << atStart;
        EXPECT_NE(config.findDetector("OBS1", "01", detectionTime(obs, atEnd)), nullptr) << atEnd;
        EXPECT_EQ(config.findDetector("OBS1", "01",
                                      detectionTime(obs, detectionText(instantAt(s - 1), n))),
                  nullptr)
            << atStart;
        EXPECT_EQ(
            config.findDetector(
                "OBS1", "01", detectionTime(obs, detectionText(instantAt(s + length + 1), n + 1))),
            nullptr)
            << atEnd;
    }
}

} // namespace
