#include "config/DateTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <locale>
#include <sstream>

namespace {
std::string text(const DateTime& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

DateTime styled(double value, int dateStyle, int timeStyle) {
    DateTime dt(value);
    dt.dateStyle = dateStyle;
    dt.timeStyle = timeStyle;
    return dt;
}

bool isLeap(int year, bool gregorian) {
    if (!gregorian)
        return year % 4 == 0;
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Groups every digit, so any number written through the stream's locale shows a comma.
struct GroupingPunct : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\1"; }
};
} // namespace

TEST(DateTime, JulianDayOfKnownDates) {
    EXPECT_EQ(julianDay(1970, 1, 1), 2440587.5);
    EXPECT_EQ(julianDay(2000, 1, 1), 2451544.5);
    EXPECT_EQ(julianDay(1582, 10, 15), 2299160.5);
    EXPECT_EQ(julianDay(1582, 10, 4), 2299159.5);
    EXPECT_EQ(julianDay(0, 0, 0), 1721026.5);
    EXPECT_EQ(DateTime::epoch().value(), 2440587.5);
    EXPECT_EQ(DateTime(2005, 3, 7).value(), julianDay(2005, 3, 7));
}

// Walks the calendar day by day from 1 January of year 1 to the end of 2200 (Julian leap
// years until 4 October 1582, Gregorian from 15 October 1582): every date is the day after
// the one before, and calendarDate gives it back.
TEST(DateTime, CalendarDateInvertsJulianDayFromYearOne) {
    double expected = julianDay(1, 1, 1);
    for (int y = 1; y <= 2200; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const bool gregorian = y > 1582 || (y == 1582 && m > 10);
            static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
            int days = lengths[m - 1] + (m == 2 && isLeap(y, gregorian) ? 1 : 0);
            for (int d = 1; d <= days; ++d) {
                if (y == 1582 && m == 10 && d == 5)
                    d = 15; // the days that calendar skipped
                const double jd = julianDay(y, m, d);
                ASSERT_EQ(jd, expected) << y << "-" << m << "-" << d;
                int cy, cm, cd;
                DateTime(jd).calendarDate(cy, cm, cd);
                ASSERT_EQ(cy, y);
                ASSERT_EQ(cm, m);
                ASSERT_EQ(cd, d);
                expected += 1;
            }
        }
    }
}

TEST(DateTime, ParsesTheFiveDateForms) {
    struct Case {
        const char* text;
        bool ok;
        int year, month, day;
    };
    const Case cases[] = {
        {"01-Jan-1970", true, 1970, 1, 1},
        {"1970-01-01", true, 1970, 1, 1},
        {"19700101", true, 1970, 1, 1},
        {"1/1/1970", true, 1970, 1, 1},
        {"1970.1.1", true, 1970, 1, 1},
        {"5-may-05", true, 2005, 5, 5},
        {"5-May-85", true, 1985, 5, 5},
        {"5-MAY-80", true, 2080, 5, 5},
        {"5-May-81", true, 1981, 5, 5},
        {"3/7/05", true, 2005, 3, 7},
        {"05.3.7", true, 5, 3, 7},      // the dotted form takes the year as written
        {"2005-7-1", true, 2005, 7, 1}, // first "-" at index 4: ISO
        {"5-January-2005", false, 2005, 0, 5},
        {"05-07-01", false, 2001, 0, 5}, // month-name form, "07" is no month name
        {"1-Jan", false, 0, 0, 0},
        {"1970.1", false, 0, 0, 0},
        {"1/1", false, 0, 0, 0},
        {"1970011", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"2005--7--1", true, 2005, 7, 1}, // empty tokens are skipped
    };
    for (const Case& c : cases) {
        int y = -9, m = -9, d = -9;
        EXPECT_EQ(DateTime::parseDate(c.text, y, m, d), c.ok) << c.text;
        EXPECT_EQ(y, c.year) << c.text;
        EXPECT_EQ(m, c.month) << c.text;
        EXPECT_EQ(d, c.day) << c.text;
    }
}

TEST(DateTime, ParseTime) {
    int h, m, s;
    EXPECT_FALSE(DateTime::parseTime("", h, m, s));
    EXPECT_FALSE(DateTime::parseTime("::", h, m, s));
    EXPECT_TRUE(DateTime::parseTime("7", h, m, s));
    EXPECT_EQ(h * 10000 + m * 100 + s, 70000);
    EXPECT_TRUE(DateTime::parseTime("1:2:3:4", h, m, s));
    EXPECT_EQ(h * 10000 + m * 100 + s, 10203);
    EXPECT_TRUE(DateTime::parseTime(" 14:05:09", h, m, s));
    EXPECT_EQ(h * 10000 + m * 100 + s, 140509);

    // No range check: 25 hours is more than a day.
    EXPECT_GT(DateTime("2005-03-07", "25:00:00").fraction, 1.0);
}

TEST(DateTime, ConstructorsFromText) {
    const double july1 = julianDay(2006, 7, 1);
    EXPECT_EQ(DateTime(std::string("2006-07-01")).value(), july1);
    EXPECT_EQ(DateTime(std::string("20060701")).value(), july1);
    EXPECT_EQ(DateTime(std::string("2006-07-01 12:00:00")).value(), july1 + 0.5);
    EXPECT_EQ(DateTime(std::string("01-Jul-06 06:00")).value(), july1 + 0.25);
    // Other forms of exactly eight characters are not cut as if they were compact.
    EXPECT_EQ(DateTime(std::string("7/1/2006")).value(), july1);
    EXPECT_EQ(DateTime(std::string("1-Jul-06")).value(), july1);
    EXPECT_EQ(DateTime(std::string("2006.7.1")).value(), july1);
    EXPECT_EQ(DateTime("2006-07-01").value(), july1);
    EXPECT_EQ(DateTime("01-Jul-2006", "18:00:00").value(), july1 + 0.75);
    EXPECT_EQ(DateTime(std::string("7/1/2006"), std::string("")).value(), july1);

    // A date of no form keeps what was read: nothing at all is 1721026.5.
    EXPECT_EQ(DateTime("garbage").value(), 1721026.5);
    EXPECT_EQ(DateTime("presently", "00:00:00").value(), 1721026.5);
}

TEST(DateTime, FromValue) {
    const DateTime missing(-1.0);
    EXPECT_EQ(missing.day, -0.5);
    EXPECT_EQ(missing.fraction, -0.5);

    const DateTime noon(2451545.0);
    EXPECT_EQ(noon.day, 2451544.5);
    EXPECT_EQ(noon.fraction, 0.5);
    EXPECT_EQ(noon.dayOfYear(), 1.5);
    EXPECT_EQ(noon.year(), 2000);
    EXPECT_EQ(noon.month(), 1);
    EXPECT_EQ(DateTime(julianDay(2004, 12, 31)).dayOfYear(), 366);

    EXPECT_TRUE(DateTime(1.0) < DateTime(2.0));
    EXPECT_FALSE(DateTime(2.0) < DateTime(2.0));
    EXPECT_TRUE(DateTime(2.0) <= DateTime(2.0));
    EXPECT_FALSE(DateTime(2.5) <= DateTime(2.0));
}

TEST(DateTime, WritesEachStyle) {
    const double value = julianDateTime(2005, 3, 7, 14, 5, 9);
    EXPECT_EQ(text(DateTime(value)), "03/07/2005 14:05:09");
    EXPECT_EQ(text(styled(value, DateTime::DayMonthNameYear, DateTime::DatePlusTime)),
              "07-Mar-05+14:05:09");
    EXPECT_EQ(text(styled(value, DateTime::YearMonthDay, DateTime::DateOnly)), "2005-03-07");
    EXPECT_EQ(text(styled(value, 9, DateTime::TimeOnly)), "14:05:09");
    EXPECT_EQ(text(styled(value, DateTime::MonthDayYear, 9)), "03/07/2005 14:05:09");
    EXPECT_EQ(text(styled(julianDay(1998, 12, 31), 1, 2)), "31-Dec-98");
    EXPECT_EQ(text(styled(julianDay(123, 4, 5), 1, 2)), "05-Apr-3");
    // A year of one digit has no third character: no year at all.
    EXPECT_EQ(text(styled(julianDay(5, 3, 7), 1, 2)), "07-Mar-");
    EXPECT_EQ(text(styled(julianDay(5, 3, 7), 0, 2)), "03/07/5");

    std::ostringstream grouped;
    grouped.imbue(std::locale(std::locale::classic(), new GroupingPunct));
    grouped << DateTime(value);
    EXPECT_EQ(grouped.str(), "03/07/2005 14:05:09");
}

TEST(DateTime, RoundsTheClockTimeToTheSecond) {
    const double day = julianDay(2005, 3, 7);
    EXPECT_EQ(text(DateTime(day + 0.5)), "03/07/2005 12:00:00");
    EXPECT_EQ(text(DateTime(day + (10 * 3600 + 59 * 60 + 59.6) / 86400.0)), "03/07/2005 11:00:00");
    EXPECT_EQ(text(DateTime(day + (10 * 3600 + 59 * 60 + 59.4) / 86400.0)), "03/07/2005 10:59:59");
    EXPECT_EQ(text(DateTime(day + 86399.4 / 86400.0)), "03/07/2005 23:59:59");

    // Within half a second of midnight the time is the next day's midnight.
    EXPECT_EQ(text(DateTime(day + 86399.7 / 86400.0)), "03/08/2005 00:00:00");
    EXPECT_EQ(text(DateTime(julianDay(2004, 12, 31) + 86399.9 / 86400.0)), "01/01/2005 00:00:00");
    int h, m, s;
    EXPECT_EQ(DateTime(day + 86399.7 / 86400.0).timeOfDay(h, m, s), 1);
    EXPECT_EQ(h * 10000 + m * 100 + s, 0);
}

// Every second of a day, on either side of a leap day and of a year's end: the text read
// and the calendar fields give the same double, and that double prints as the text.
TEST(DateTime, TextFieldsAndValueAgreeOnEverySecond) {
    struct Day {
        int year, month, day;
        const char* iso;
    };
    const Day days[] = {{2004, 2, 29, "2004-02-29"}, {2011, 12, 31, "2011-12-31"}};
    for (const Day& d : days) {
        for (int second = 0; second < 86400; ++second) {
            const int hh = second / 3600, mm = second / 60 % 60, ss = second % 60;
            const double value = julianDateTime(d.year, d.month, d.day, hh, mm, ss);
            char clock[16];
            std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", hh, mm, ss);
            const DateTime parsed(d.iso, clock);
            ASSERT_EQ(parsed.value(), value) << d.iso << " " << clock;
            ASSERT_EQ(text(styled(value, DateTime::YearMonthDay, DateTime::DateAndTime)),
                      std::string(d.iso) + " " + clock);
        }
    }
}
