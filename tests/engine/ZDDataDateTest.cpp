/*
 * Tests ZDData's date and time reading through a minimal record. A table of texts checks
 * parseDateTime and toJulianDay together, fixed texts check that isDate and isTime read only whole
 * texts, and Julian values are pinned to known days. Randomized tests compare the fast reader with
 * the layout reader, compare readDate and readTime with Qt reading every layout, and compare
 * readTime with Qt on all 65536 two-byte texts. A last test checks that a layout which reads a
 * date moves to the front of dateFormats.
 */
#include "engine/ZDData.h"

#include "config/DateTime.h"

#include <QDate>
#include <QTime>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

// Gives ZDData's date helpers a concrete record: parse accepts without looking at any field and
// write emits nothing, so only the date code is exercised.
class DateRecord : public ZDData {
public:
    DateRecord() : ZDData(1) {}
    bool parse() override { return true; }
    void write(std::ostream&) const override {}
};

// One row of the table; the numeric fields default to zero so invalid rows list only the text and
// false.
struct DateCase {
    std::string text;
    bool valid;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// A valid text must give the listed fields at UTC and the Julian value that julianDateTime builds
// from them; an invalid one must give -1. Two-digit years split at 80: "79" gives 2079 and "80"
// gives 1980. A lone PM after a date reads as 12:00:00, and "1:5" fails where "1:5:10" reads.
TEST(ZDDataDates, ParseDateTimeCases) {
    const std::vector<DateCase> cases = {
        {"2012-05-01 13:45:10", true, 2012, 5, 1, 13, 45, 10},
        {"2012-05-01", true, 2012, 5, 1, 0, 0, 0},
        {"2012-05-01 ", false},
        {"2012-05-01T13:45:10", false},
        {"2012-05-01 13:45:10 x", false},
        {"12/31/99 23:59:59", true, 1999, 12, 31, 23, 59, 59},
        {"01/02/03", true, 2003, 1, 2, 0, 0, 0},
        {"13/05/10", false},
        {"05/01/85", true, 1985, 5, 1, 0, 0, 0},
        {"05/01/12", true, 2012, 5, 1, 0, 0, 0},
        {"5/1/12 1:45:10 PM", true, 2012, 5, 1, 13, 45, 10},
        {"5/1/12 12:00:00 AM", true, 2012, 5, 1, 0, 0, 0},
        {"5/1/12 13:00:00 PM", false},
        {"01/01/79", true, 2079, 1, 1, 0, 0, 0},
        {"01/01/80", true, 1980, 1, 1, 0, 0, 0},
        // A four-digit year stands as written, also before 1980.
        {"01/01/1970 00:00:00", true, 1970, 1, 1, 0, 0, 0},
        {"1/1/1970", true, 1970, 1, 1, 0, 0, 0},
        {"1970-01-01", true, 1970, 1, 1, 0, 0, 0},
        {"1901-06-01 08:00", true, 1901, 6, 1, 8, 0, 0},
        {"01-Jan-1970", true, 1970, 1, 1, 0, 0, 0},
        {"01-may-2012 13:45", true, 2012, 5, 1, 13, 45, 0},
        {"01-MAY-2012 9:05", true, 2012, 5, 1, 9, 5, 0},
        {"1-May-2012", false},
        {"01-May-12", false},
        {"2012.05.01 1:5:10", true, 2012, 5, 1, 1, 5, 10},
        {"2012-05-01 PM", true, 2012, 5, 1, 12, 0, 0},
        {"2012-05-01 1:5", false},
        {"2012-05-01 24:00:00", false},
        {"2012-05-01 23:59:60", false},
        {"2012-5-1", false},
        {"2012-02-29", true, 2012, 2, 29, 0, 0, 0},
        {"2012-02-30", false},
        {"2011-02-29", false},
        {"1900-02-29", false},
        // 29 February 2000 written with a two-digit year.
        {"02/29/00 10:00:00", true, 2000, 2, 29, 10, 0, 0},
        {"2/29/00", true, 2000, 2, 29, 0, 0, 0},
        {"02/29/04", true, 2004, 2, 29, 0, 0, 0},
        {"02/30/00", false},
        {"2/29/1900", false},
        {"", false},
        {"\xD6\xE9-05-01", false},
        // Four-digit years are four digits: a leading minus is no year before Christ.
        {"-2012-05-01 13:45:10", false},
        {"-0012-05-01", false},
        {"01-May--2012", false},
        {"-2012.05.01", false},
        {"5/1/-2012", false},
    };
    for (const DateCase& c : cases) {
        // A fresh record for each text, because a record reorders its layouts as it reads, and an
        // earlier text could change which layout is tried first.
        DateRecord r;
        const QDateTime dt = r.parseDateTime(QString::fromLatin1(c.text.c_str()));
        ASSERT_EQ(dt.isValid(), c.valid) << c.text;
        const double julian = r.toJulianDay(QString::fromLatin1(c.text.c_str()));
        if (!c.valid) {
            EXPECT_EQ(julian, -1) << c.text;
            continue;
        }
        EXPECT_EQ(dt.date(), QDate(c.year, c.month, c.day)) << c.text;
        EXPECT_EQ(dt.time(), QTime(c.hour, c.minute, c.second)) << c.text;
        EXPECT_EQ(dt.timeSpec(), Qt::UTC) << c.text;
        EXPECT_EQ(julian, julianDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second))
            << c.text;
    }
}

TEST(ZDDataDates, JulianValues) {
    DateRecord r;
    // Whole Julian day numbers fall at noon, so noon of 2012-05-01 is integral and midnight of
    // 1970-01-01 ends in .5.
    EXPECT_EQ(r.toJulianDay("2012-05-01 12:00:00"), 2456049.0);
    EXPECT_EQ(r.toJulianDay("1970-01-01"), 2440587.5);
    EXPECT_EQ(r.toJulianDay("01/01/1970 00:00:00"), DateTime::epoch().value());
    EXPECT_EQ(r.toJulianDay("nonsense"), -1);
}

// isDate takes a date alone: a trailing time, a leading blank, a one-digit ISO month, a
// four-letter month and a three-digit year all fail, while 0012-05-01 passes as a small four-digit
// year.
TEST(ZDDataDates, IsDateAndIsTimeReadWholeTexts) {
    DateRecord r;
    for (const char* t : {"2012-05-01", "01-Sep-2012", "2012.05.01", "05/01/12", "5/1/12",
                          "5/1/2012", "0012-05-01", "2/29/00"})
        EXPECT_TRUE(r.isDate(t)) << t;
    for (const char* t : {"2012-05-01 13:45:10", "2012-05-01x", " 2012-05-01", "2012-5-1",
                          "01-Sept-2012", "5/1/012", "13:45:10", "A1", "3D9.1BF3C1D2E4", ""})
        EXPECT_FALSE(r.isDate(t)) << t;
    // isTime refuses a one-digit minute without seconds, hour 24, a day mark joined to the time or
    // after two blanks, and fractions of a second; a bare day mark reads.
    for (const char* t : {"13:45:10", "1:45:10", "13:45", "1:45", "1:5:10", "AM", "pm",
                          "1:45:10 PM", "12:00:00 am"})
        EXPECT_TRUE(r.isTime(t)) << t;
    for (const char* t :
         {"1:5", "24:00:00", "A", "a.m.", "1:45:10PM", "1:45:10  PM", "A1", "13:45:10.5", ""})
        EXPECT_FALSE(r.isTime(t)) << t;
}

// Reads a text the plain way: every layout of the lists through Qt, in list order.
bool qtDate(const QString& text, QDate& date) {
    // The first layout giving a valid date with a positive year wins, so the result follows list
    // order.
    for (const char* layout :
         {"yyyy-MM-dd", "dd-MMM-yyyy", "yyyy.MM.dd", "MM/dd/yy", "M/d/yy", "M/d/yyyy"}) {
        date = QDate::fromString(text, QLatin1String(layout));
        if (date.isValid() && date.year() > 0) // no signed years
            return true;
    }
    return false;
}

bool qtTime(const QString& text, QTime& time) {
    // Same search over the time layouts; "AP" is the layout that lets a bare AM or PM read.
    for (const char* layout : {"hh:mm:ss", "hh:mm", "h:mm", "h:m:ss", "AP", "h:m:ss AP"}) {
        time = QTime::fromString(text, QLatin1String(layout));
        if (time.isValid())
            return true;
    }
    return false;
}

// Keeps the last two decimal digits, zero-padded: 7 gives "07" and 2012 gives "12".
std::string twoDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

std::string fourDigits(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", v % 10000);
    return buf;
}

// The fast reader and the layout reader must agree on success and on every field for 20000
// generated texts, and the joined text must give the same Julian value.
TEST(ZDDataDates, FastPathGivesWhatTheLayoutsGiveOnTheSameTexts) {
    std::mt19937 random(20120501);
    // One year in four is drawn from 0..9999 and the rest from 1980..2039; months 0..14, days
    // 0..33, hours 0..26 and minutes and seconds 0..63 reach past their ranges.
    std::uniform_int_distribution<int> year(0, 9999), month(0, 14), day(0, 33), hour(0, 26),
        sixty(0, 63), pick(0, 3);
    int fastDates = 0, fastTimes = 0;
    for (int n = 0; n < 20000; ++n) {
        // Mostly real dates, with every field also out of range now and then.
        const int y = pick(random) == 0 ? year(random) : 1980 + year(random) % 60;
        const std::string mm = twoDigits(month(random)), dd = twoDigits(day(random));
        // Odd n writes yyyy-MM-dd and even n MM/dd/yyyy, so each layout gets half the texts.
        const std::string dateText =
            n % 2 ? fourDigits(y) + "-" + mm + "-" + dd : mm + "/" + dd + "/" + fourDigits(y);
        const std::string timeText = twoDigits(hour(random)) + ":" + twoDigits(sixty(random)) +
                                     ":" + twoDigits(sixty(random));
        DateRecord fast, layouts;
        ZDData::Date a, b;
        // Set to true first, so the checks below show that a four-digit year clears the flag.
        bool twoDigitA = true, twoDigitB = true;
        const bool readFast = fast.readDate(dateText, a, twoDigitA);
        const bool readByLayouts = layouts.readDateByLayouts(dateText, b, twoDigitB);
        ASSERT_EQ(readFast, readByLayouts) << dateText;
        // readFastDate on its own counts the texts that the static fast reader accepts.
        if (ZDData::readFastDate(dateText, a))
            ++fastDates;
        if (readFast) {
            EXPECT_EQ(a.year, b.year) << dateText;
            EXPECT_EQ(a.month, b.month) << dateText;
            EXPECT_EQ(a.day, b.day) << dateText;
            EXPECT_FALSE(twoDigitA);
            EXPECT_FALSE(twoDigitB);
        }
        ZDData::Time s, t;
        const bool timeFast = fast.readTime(timeText, s);
        ASSERT_EQ(timeFast, layouts.readTimeByLayouts(timeText, t)) << timeText;
        if (ZDData::readFastTime(timeText, s))
            ++fastTimes;
        if (timeFast) {
            EXPECT_EQ(s.hour, t.hour) << timeText;
            EXPECT_EQ(s.minute, t.minute) << timeText;
            EXPECT_EQ(s.second, t.second) << timeText;
        }
        const std::string whole = dateText + " " + timeText;
        EXPECT_EQ(fast.julianDateTimeOf(whole), layouts.julianDateTimeOf(whole)) << whole;
    }
    // Both paths really ran: most texts went the fast way, some could not.
    EXPECT_GT(fastDates, 10000);
    EXPECT_LT(fastDates, 20000);
    EXPECT_GT(fastTimes, 10000);
    EXPECT_LT(fastTimes, 20000);
}

// Texts made of the pieces dates and times are made of: numbers of any width, month names,
// day marks and stray bytes, joined by any separator. Half of them take the shape of a
// layout, with now and then a section of another width, another separator or a stray word.
class TextMaker {
public:
    std::string next() { return (count++ % 2 == 0) ? shaped() : free(); }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    std::string digits(int width) {
        std::string s;
        for (int i = 0; i < width; ++i)
            s += static_cast<char>('0' + pick(10));
        return s;
    }
    std::string number() { return numbers[static_cast<std::size_t>(pick(int(numbers.size())))]; }
    std::string word() { return words[static_cast<std::size_t>(pick(int(words.size())))]; }
    std::string separator() { return separators.substr(static_cast<std::size_t>(pick(5)), 1); }

    std::string shaped() {
        struct Shape {
            std::vector<int> widths; // 0: a month name
            char separator;
            bool dayMark;
        };
        // The first six shapes follow qtDate's layouts in order; the last four follow the time
        // layouts hh:mm:ss, hh:mm, h:mm and h:m:ss AP.
        static const std::vector<Shape> shapes = {{{4, 2, 2}, '-', false}, {{2, 0, 4}, '-', false},
                                                  {{4, 2, 2}, '.', false}, {{2, 2, 2}, '/', false},
                                                  {{1, 1, 2}, '/', false}, {{1, 1, 4}, '/', false},
                                                  {{2, 2, 2}, ':', false}, {{2, 2}, ':', false},
                                                  {{1, 2}, ':', false},    {{1, 1, 2}, ':', true}};
        const Shape& shape = shapes[static_cast<std::size_t>(pick(int(shapes.size())))];
        std::string text;
        for (std::size_t p = 0; p < shape.widths.size(); ++p) {
            if (p > 0)
                text += pick(10) == 0 ? separator() : std::string(1, shape.separator);
            // For each section, k runs over 0..9. A month slot takes a month name when k<8 and a
            // word otherwise, and k==9 puts a word in any slot. k==0 writes 1 to 5 random digits.
            // In slots of width 1 or 2, k 1..5 write 0..12 or 0..32, and a width-1 slot drops the
            // first character half the time, so 7 gives "7" but 11 gives "1". Otherwise the slot
            // gets random digits of its width.
            const int k = pick(10);
            const int width = shape.widths[p];
            if (width == 0 || k == 9)
                text += width == 0 && k < 8 ? monthNames[pick(4)] : word();
            else if (k == 0)
                text += digits(1 + pick(5));
            else if (width <= 2 && k < 6)
                text += twoDigits(pick(width == 1 ? 13 : 33)).substr(width == 1 && pick(2) ? 1 : 0);
            else
                text += digits(width);
        }
        if (shape.dayMark)
            text += pick(4) ? " PM" : " am";
        return text;
    }

    std::string free() {
        std::string text;
        // Builds one to four parts around one main separator, swapped one time in eight. A part is
        // a listed number half the time, otherwise 0..5 random digits (possibly none) or a word.
        const int parts = 1 + pick(4);
        const std::string main = separator();
        for (int p = 0; p < parts; ++p) {
            if (p > 0)
                text += pick(8) == 0 ? separator() : main;
            const int k = pick(10);
            text += k < 5 ? number() : k < 7 ? digits(pick(6)) : word();
        }
        return text;
    }

    const std::vector<std::string> numbers = {"1",   "5",     "12",   "05",   "29",   "31", "13",
                                              "00",  "0",     "2012", "1970", "0000", "02", "012",
                                              "123", "99999", "24",   "59",   "60"};
    const std::vector<std::string> words = {"May", "may",  "SEP", "Sept", "Jan", "AM", "pm",
                                            "P",   "a.m.", "x",   "\xE9", "+",   "-",  " "};
    const char* monthNames[4] = {"May", "feb", "DEC", "Jun"};
    const std::string separators = "-./: ";
    std::mt19937 random{1970};
    int count = 0;
};

// readDate and readTime must succeed exactly where qtDate and qtTime do, and give the same values.
// Qt reads the two-digit year 00 as 1900, which is no leap year, so 02/29/00 fails there while the
// reader accepts it as 2000.
TEST(ZDDataDates, LayoutsSkipOnlyTextsNoLayoutReads) {
    // The reader's own reading must agree with Qt reading every layout, but for 29
    // February of year 00.
    TextMaker maker;
    int datesRead = 0, timesRead = 0;
    for (int n = 0; n < 30000; ++n) {
        const std::string text = maker.next();
        const QString q = QString::fromLatin1(text.c_str());
        DateRecord r;
        ZDData::Date d;
        bool twoDigitYear;
        QDate expectedDate;
        const bool qtReadsDate = qtDate(q, expectedDate);
        const bool readsDate = r.readDate(text, d, twoDigitYear);
        if (!qtReadsDate && readsDate) {
            EXPECT_EQ(d.month, 2) << text;
            EXPECT_EQ(d.day, 29) << text;
            EXPECT_EQ(d.year, 2000) << text;
        } else {
            ASSERT_EQ(readsDate, qtReadsDate) << text;
        }
        if (qtReadsDate) {
            ++datesRead;
            EXPECT_EQ(QDate(d.year, d.month, d.day), expectedDate) << text;
        }
        ZDData::Time t;
        QTime expectedTime;
        const bool qtReadsTime = qtTime(q, expectedTime);
        ASSERT_EQ(r.readTime(text, t), qtReadsTime) << text;
        if (qtReadsTime) {
            ++timesRead;
            EXPECT_EQ(QTime(t.hour, t.minute, t.second), expectedTime) << text;
        }
    }
    // The texts held real dates and times as well.
    EXPECT_GT(datesRead, 1000);
    EXPECT_GT(timesRead, 1000);
}

TEST(ZDDataDates, EveryTwoByteTextReadsAsQtReadsIt) {
    // Day marks alone are two bytes long; no two-byte text may be skipped wrongly.
    DateRecord r;
    int timesRead = 0;
    // Every byte pair, NUL included; fromLatin1 gets the length 2 so that a zero byte stays in the
    // text instead of ending it.
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            const std::string text = {static_cast<char>(a), static_cast<char>(b)};
            QTime expected;
            const bool qtReads = qtTime(QString::fromLatin1(text.data(), 2), expected);
            ZDData::Time t;
            ASSERT_EQ(r.readTime(text, t), qtReads) << a << " " << b;
            timesRead += qtReads;
        }
    }
    EXPECT_EQ(timesRead, 8); // AM and PM in any case
}

TEST(ZDDataDates, LayoutThatRecognisedADateMovesToTheFront) {
    DateRecord r;
    // Copied to check that the recognising layout is moved, not added.
    const QStringList before = r.dateFormats;
    EXPECT_TRUE(r.isDate("5/1/12"));
    EXPECT_EQ(r.dateFormats.first(), QStringLiteral("M/d/yy"));
    EXPECT_EQ(r.dateFormats.size(), before.size());
    // Later dates keep the order, and every layout still reads its texts.
    EXPECT_TRUE(r.isDate("5/1/2012"));
    EXPECT_EQ(r.dateFormats.first(), QStringLiteral("M/d/yy"));
    // The moved layout still reads two-digit 12 as 2012.
    EXPECT_EQ(r.toJulianDay("05/01/12"), r.toJulianDay("2012-05-01"));
    EXPECT_EQ(r.toJulianDay("5/1/2012"), r.toJulianDay("2012-05-01"));
}

} // namespace
