#pragma once
// A point in time as the Julian date of the midnight that begins its day plus the part of
// the day elapsed since. Differences and comparisons are plain arithmetic on day + fraction;
// between parts of the program a point in time travels as that one double (-1: no date).
#include <iosfwd>
#include <string>
#include <string_view>

// Julian date of the midnight that begins a calendar date (1 January 2000 is 2451544.5).
// Gregorian from 15 October 1582, Julian before; no range check on month or day.
double julianDay(int year, int month, int day);

// Part of a day elapsed at a clock time: (hour * 3600 + minute * 60 + second) / 86400.
// Inline: the line reader takes it for every row.
inline double dayFraction(int hour, int minute, int second) {
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

// The one way a calendar date and clock time become a Julian date-time:
// julianDay(year, month, day) + dayFraction(hour, minute, second). Detection times and the
// bounds of detector ranges both go through it, so equal instants compare equal.
double julianDateTime(int year, int month, int day, int hour, int minute, int second);

class DateTime {
public:
    enum DateStyle { MonthDayYear = 0, DayMonthNameYear = 1, YearMonthDay = 2 };
    enum TimeStyle { DateAndTime = 0, DatePlusTime = 1, DateOnly = 2, TimeOnly = 3 };

    double day = 0;      // Julian date of the midnight that begins the day (n + 0.5)
    double fraction = 0; // part of the day since that midnight
    int dateStyle = MonthDayYear;
    int timeStyle = DateAndTime;

    // The current local date and time.
    DateTime();
    explicit DateTime(double value);
    DateTime(int year, int month, int dayOfMonth);
    // A date text and an optional time text, as set() reads them.
    DateTime(const char* dateText, const char* timeText = nullptr);
    DateTime(const std::string& dateText, const std::string& timeText);
    // One text holding a date and maybe a time ("2006-07-01 12:00:00", "20060701").
    explicit DateTime(const std::string& text);

    // The date from parseDate (taken as read, even when no form matched) and the time of
    // day from parseTime; an empty time text is midnight.
    void set(std::string_view dateText, std::string_view timeText = {});

    double value() const { return day + fraction; }

    void calendarDate(int& year, int& month, int& dayOfMonth) const;
    // Clock time of the fraction, rounded to the second. Returns 1 when rounding reached
    // the next midnight (the time is then 00:00:00 of the following day), else 0.
    int timeOfDay(int& hour, int& minute, int& second) const;
    double dayOfYear() const;
    int year() const;
    int month() const;

    // Date texts in five forms: YYYYMMDD, D-Mon-Y, Y.M.D, M/D/Y and Y-M-D. Each reader sets
    // all three outputs to 0 first and returns false when the text is not of its form.
    static bool parseDate(std::string_view text, int& year, int& month, int& dayOfMonth);
    static bool parseDateCompact(std::string_view text, int& year, int& month, int& dayOfMonth);
    static bool parseDateMonthName(std::string_view text, int& year, int& month, int& dayOfMonth);
    static bool parseDateDotted(std::string_view text, int& year, int& month, int& dayOfMonth);
    static bool parseDateSlashed(std::string_view text, int& year, int& month, int& dayOfMonth);
    static bool parseDateIso(std::string_view text, int& year, int& month, int& dayOfMonth);
    // True when the text is a day of the calendar in one of the five forms, written with
    // the digits of its numbers only (a four-digit year in YYYYMMDD, Y-M-D and Y.M.D; two
    // or four digits in the others): the check for a date a user typed, which parseDate
    // would read as some day whatever it holds.
    static bool isCalendarDate(std::string_view text);
    // True when DateTime(text) reads the text as such a date, alone or followed by a blank
    // and a clock time "h:m" or "h:m:s".
    static bool isCalendarDateText(const std::string& text);
    // "h:m:s", parts missing from the end are 0; false only when the text has no part.
    static bool parseTime(std::string_view text, int& hour, int& minute, int& second);

    // 1 January 1970, 00:00:00 (2440587.5): stands for a missing date in the input files.
    static const DateTime& epoch();
};

bool operator<(const DateTime& a, const DateTime& b);
bool operator<=(const DateTime& a, const DateTime& b);

// Writes the date and time in the value's styles, e.g. "03/07/2005 14:05:09".
std::ostream& operator<<(std::ostream& out, const DateTime& value);
