/*
 * Converts between calendar dates, date texts and Julian dates, and writes them back as text.
 * Reading goes through parseDate, which picks one of five readers by where the first dash falls
 * and which separators appear. julianDay then turns the numbers into the Julian date of that day's
 * midnight, and parseTime with dayFraction adds the clock time. calendarDateOf inverts julianDay
 * and, together with the rounding carry of timeOfDay, feeds operator<<. The readers accept
 * whatever tokens they find, so isCalendarDate checks a text's shape with the same dispatch before
 * letting parseDate read it.
 */
#include "config/DateTime.h"

#include "config/TextHelpers.h"

#include <QDateTime>

#include <cmath>
#include <ostream>
#include <vector>

namespace {
// Conversions of reals to integers truncate toward zero, as the calendar formulas expect.
long long trunc64(double x) {
    return static_cast<long long>(x);
}

// The inverse of julianDay. Adding 0.5 turns the midnight value into a whole day number, and past
// the threshold the Gregorian correction alpha is added back. Example: 2451544.5 gives a =
// 2451545, alpha = 15, then c = 6715 and e = 14. The day is 429 - 428 = 1 and the month 13 - 12 =
// 1, so the date is 2000-01-01.
void calendarDateOf(double day, int& year, int& month, int& dayOfMonth) {
    long long a = trunc64(day + 0.5);
    if (a >= 2299161) {
        const long long alpha = trunc64((static_cast<double>(a - 1867216) - 0.25) / 36524.25);
        a = a + 1 + alpha - trunc64(0.25 * static_cast<double>(alpha));
    }
    const long long b = a + 1524;
    const long long c = trunc64(6680.0 + (static_cast<double>(b - 2439870) - 122.1) / 365.25);
    const long long d = trunc64(365.0 * static_cast<double>(c) + 0.25 * static_cast<double>(c));
    const long long e = trunc64(static_cast<double>(b - d) / 30.6001);
    dayOfMonth = static_cast<int>(b - d - trunc64(30.6001 * static_cast<double>(e)));
    month = static_cast<int>(e - 1);
    if (month > 12)
        month -= 12;
    // January and February (e of 14 and 15) keep c - 4715 as the year; later months take c - 4716.
    long long y = c - 4715;
    if (month > 2)
        --y;
    // There is no year 0, so a computed 0 becomes -1, the same convention julianDay undoes.
    if (y <= 0)
        --y;
    year = static_cast<int>(y);
}

// A two-character year of the forms that allow one is this or the last century.
int readYear(const std::string& token, bool twoDigitCentury) {
    const int value = toInt(token);
    // E.g. "05" gives 2005, "80" gives 2080 and "81" gives 1981. Tokens of other lengths are taken
    // as they stand.
    if (twoDigitCentury && token.size() == 2)
        return value < 81 ? 2000 + value : 1900 + value;
    return value;
}

const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string twoDigits(int value) {
    return toString(value, 2, '0');
}

// Year, month and day in that order between the separator; the year as it stands.
bool parseYearMonthDay(std::string_view text, const char* separator, int& year, int& month,
                       int& dayOfMonth) {
    year = month = dayOfMonth = 0;
    const std::vector<std::string> tokens = tokenize(text, separator);
    if (tokens.size() != 3)
        return false;
    year = readYear(tokens[0], false);
    month = toInt(tokens[1]);
    dayOfMonth = toInt(tokens[2]);
    return true;
}

// The parts of a text between a separator, empty ones kept.
std::vector<std::string_view> partsOf(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        // Because empty parts are kept, "1//2005" gives three parts with an empty middle one,
        // which isDigits rejects.
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool isDigits(std::string_view text, std::size_t minSize, std::size_t maxSize) {
    if (text.size() < minSize || text.size() > maxSize)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A year of the month-name and slashed forms: two digits or four.
bool isYearPart(std::string_view text) {
    return isDigits(text, 2, 2) || isDigits(text, 4, 4);
}

// Three parts of one or two digits each, but the year at `yearAt`: four digits, or two or
// four when `shortYear`.
bool isNumberParts(const std::vector<std::string_view>& parts, std::size_t yearAt, bool shortYear) {
    if (parts.size() != 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i) {
        const bool ok = i != yearAt ? isDigits(parts[i], 1, 2)
                        : shortYear ? isYearPart(parts[i])
                                    : isDigits(parts[i], 4, 4);
        if (!ok)
            return false;
    }
    return true;
}

int daysInMonth(int year, int month) {
    // month must lie between 1 and 12; isCalendarDate checks that before calling. E.g. February
    // 1900 has 28 days, while 2000 and, by the Julian rule, 1500 give 29.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month != 2)
        return days[month - 1];
    // Gregorian from 1583, Julian before, as julianDay counts.
    const bool leap =
        year > 1582 ? (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 : year % 4 == 0;
    return leap ? 29 : 28;
}

bool isClockTime(std::string_view text) {
    const std::vector<std::string_view> parts = partsOf(text, ':');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    // The limits are exclusive: "24:00" and "9:60" fail, while "9:5" passes.
    const int limits[] = {24, 60, 60};
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (!isDigits(parts[i], 1, 2) || toInt(parts[i]) >= limits[i])
            return false;
    return true;
}
} // namespace

double julianDay(int year, int month, int day) {
    long long jy = year;
    if (year < 0)
        ++jy; // there is no year 0
    // In long long: a month read from a text can be as large as an int holds.
    long long jm;
    // January and February count as months 13 and 14 of the previous year. Example for 2000-01-01:
    // jy = 1999 and jm = 14, so jul = 730134 + 428 + 1 + 1720995 = 2451558.
    if (month > 2) {
        jm = month + 1LL;
    } else {
        --jy;
        jm = month + 13LL;
    }
    long long jul = trunc64(365.25 * static_cast<double>(jy)) +
                    trunc64(30.6001 * static_cast<double>(jm)) + day + 1720995;
    // For 2000-01-01: 1 + 31 * 24001 = 744032, past the threshold. ja = 19, so jul = 2451558 + 2 -
    // 19 + 4 = 2451545, and the value returned is 2451544.5.
    if (day + 31LL * (month + 12LL * year) >= 588829) { // 15 October 1582 or later
        const long long ja = trunc64(0.01 * static_cast<double>(jy));
        jul = jul + 2 - ja + trunc64(0.25 * static_cast<double>(ja));
    }
    return static_cast<double>(jul) - 0.5;
}

double julianDateTime(int year, int month, int day, int hour, int minute, int second) {
    return julianDay(year, month, day) + dayFraction(hour, minute, second);
}

DateTime::DateTime() {
    // Only whole seconds count: the milliseconds are dropped by dayFraction.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    day = julianDay(date.year(), date.month(), date.day());
    fraction = dayFraction(time.hour(), time.minute(), time.second());
}

// day is declared before fraction, so it is initialised first and fraction can be taken from it.
// Example 2451545.25: trunc(2451545.75) = 2451545, so day is 2451544.5 and fraction 0.75.
DateTime::DateTime(double value)
    : day(static_cast<double>(trunc64(value + 0.5)) - 0.5), fraction(value - day) {}

DateTime::DateTime(int year, int month, int dayOfMonth) : day(julianDay(year, month, dayOfMonth)) {}

// A null pointer becomes an empty text; an empty time text gives midnight.
DateTime::DateTime(const char* dateText, const char* timeText) {
    set(dateText ? std::string_view(dateText) : std::string_view(),
        timeText ? std::string_view(timeText) : std::string_view());
}

DateTime::DateTime(const std::string& dateText, const std::string& timeText) {
    set(dateText, timeText);
}

DateTime::DateTime(const std::string& text) {
    // Two blank-separated tokens are read as a date and a time. Any other count is read as a date
    // alone at midnight; e.g. "20060701" is rewritten as "2006-07-01" and goes to the Y-M-D
    // reader.
    const std::vector<std::string> tokens = tokenize(text, " \t");
    if (tokens.size() == 2) {
        set(tokens[0], tokens[1]);
        return;
    }
    int y, m, d;
    // Eight characters of the compact form are read as Y-M-D; an eight-character text of
    // another form ("1/1/2005", "5-Jan-05") is read as it stands, not cut apart.
    if (text.size() == 8 && text.find_first_of("-./") == std::string::npos)
        parseDate(text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2), y, m, d);
    else
        parseDate(text, y, m, d);
    day = julianDay(y, m, d);
    fraction = 0;
}

bool DateTime::isCalendarDate(std::string_view text) {
    // The form as parseDate chooses it, holding nothing but the digits of its numbers (and
    // the month's name); then the numbers must make a day of the calendar.
    bool shaped;
    // This is the same dispatch as parseDate, so the shape checked is the one parseDate reads.
    // Dots mean Y.M.D with a four-digit year, slashes M/D/Y with two or four digits, and no
    // separator eight digits. A first dash at index 4 means Y-M-D; a dash anywhere else means
    // D-Mon-Y.
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        if (text.find('.') != std::string_view::npos)
            shaped = isNumberParts(partsOf(text, '.'), 0, false);
        else if (text.find('/') != std::string_view::npos)
            shaped = isNumberParts(partsOf(text, '/'), 2, true);
        else
            shaped = isDigits(text, 8, 8);
    } else if (dash == 4) {
        shaped = isNumberParts(partsOf(text, '-'), 0, false);
    } else {
        const std::vector<std::string_view> parts = partsOf(text, '-');
        // The month name is left unchecked here because parseDateMonthName returns false for a
        // name it does not know.
        shaped = parts.size() == 3 && isDigits(parts[0], 1, 2) && isYearPart(parts[2]);
    }
    int year, month, dayOfMonth;
    if (!shaped || !parseDate(text, year, month, dayOfMonth))
        return false;
    // Example: "2/30/2005" is well shaped and reads, but February 2005 has 28 days, so the result
    // is false. The month range is tested before daysInMonth indexes its table.
    return year >= 1 && month >= 1 && month <= 12 && dayOfMonth >= 1 &&
           dayOfMonth <= daysInMonth(year, month);
}

bool DateTime::isCalendarDateText(const std::string& text) {
    const std::vector<std::string> tokens = tokenize(text, " \t");
    if (tokens.size() == 2)
        return isCalendarDate(tokens[0]) && isClockTime(tokens[1]);
    return isCalendarDate(text);
}

void DateTime::set(std::string_view dateText, std::string_view timeText) {
    int y, m, d;
    parseDate(dateText, y, m, d); // a text of no form still gives the numbers read so far
    day = julianDay(y, m, d);
    int hour, minute, second;
    parseTime(timeText, hour, minute, second);
    fraction = dayFraction(hour, minute, second);
}

void DateTime::calendarDate(int& year, int& month, int& dayOfMonth) const {
    calendarDateOf(day, year, month, dayOfMonth);
}

int DateTime::timeOfDay(int& hour, int& minute, int& second) const {
    hour = minute = second = 0;
    // A zero fraction is midnight; the arithmetic is skipped.
    if (fraction == 0)
        return 0;
    double rest = 24.0 * fraction;
    hour = static_cast<int>(trunc64(rest));
    rest = (rest - hour) * 60.0;
    minute = static_cast<int>(trunc64(rest));
    rest = (rest - minute) * 60.0;
    second = static_cast<int>(trunc64(rest));
    // Rounds to the nearest second, and the carries below ripple upward. Example: 86399.6 seconds
    // into the day leaves 23:59:59 with about 0.6 over, so the second rounds to 60 and carries to
    // 24:00:00.
    if (rest - second > 0.5)
        ++second;
    if (second == 60) {
        second = 0;
        ++minute;
    }
    if (minute == 60) {
        minute = 0;
        ++hour;
    }
    // Within half a second of the next midnight: that midnight, not "24:00:00".
    if (fraction < 1.0 && hour >= 24) {
        hour -= 24;
        return 1;
    }
    return 0;
}

// Noon on 1 January gives 1.5. year() is taken from day alone, so the fraction never moves the
// year.
double DateTime::dayOfYear() const {
    // Days since 31 December of the previous year: 1 January counts 1.
    return day - (julianDay(year(), 1, 1) - 1.0) + fraction;
}

int DateTime::year() const {
    int y, m, d;
    calendarDate(y, m, d);
    return y;
}

int DateTime::month() const {
    int y, m, d;
    calendarDate(y, m, d);
    return m;
}

bool DateTime::parseDate(std::string_view text, int& year, int& month, int& dayOfMonth) {
    // Only the first dash decides. At index 4 the text goes to the Y-M-D reader, anywhere else to
    // the month-name reader, so "05-07-01" goes to the month-name reader and fails there.
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) {
        if (text.find('.') != std::string_view::npos)
            return parseDateDotted(text, year, month, dayOfMonth);
        if (text.find('/') != std::string_view::npos)
            return parseDateSlashed(text, year, month, dayOfMonth);
        return parseDateCompact(text, year, month, dayOfMonth);
    }
    if (dash == 4)
        return parseDateIso(text, year, month, dayOfMonth);
    return parseDateMonthName(text, year, month, dayOfMonth);
}

bool DateTime::parseDateCompact(std::string_view text, int& year, int& month, int& dayOfMonth) {
    year = month = dayOfMonth = 0;
    if (text.size() != 8)
        return false;
    // Fields are taken by position only; nothing here checks that they are digits.
    year = toInt(text.substr(0, 4));
    month = toInt(text.substr(4, 2));
    dayOfMonth = toInt(text.substr(6, 2));
    return true;
}

bool DateTime::parseDateMonthName(std::string_view text, int& year, int& month, int& dayOfMonth) {
    year = month = dayOfMonth = 0;
    const std::vector<std::string> tokens = tokenize(text, "-");
    if (tokens.size() != 3)
        return false;
    // Day and year are set before the name is matched, so an unknown name returns false with them
    // already filled in. E.g. "5-JAN-05" reads 2005-01-05.
    dayOfMonth = toInt(tokens[0]);
    year = readYear(tokens[2], true);
    std::string name = tokens[1];
    toLower(name);
    static const char* const lowerNames[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                             "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int i = 0; i < 12; ++i) {
        if (name == lowerNames[i]) {
            month = i + 1;
            return true;
        }
    }
    return false;
}

bool DateTime::parseDateDotted(std::string_view text, int& year, int& month, int& dayOfMonth) {
    return parseYearMonthDay(text, ".", year, month, dayOfMonth);
}

bool DateTime::parseDateSlashed(std::string_view text, int& year, int& month, int& dayOfMonth) {
    year = month = dayOfMonth = 0;
    const std::vector<std::string> tokens = tokenize(text, "/");
    if (tokens.size() != 3)
        return false;
    // Month comes first: "7/3/05" is 3 July 2005.
    month = toInt(tokens[0]);
    dayOfMonth = toInt(tokens[1]);
    year = readYear(tokens[2], true);
    return true;
}

bool DateTime::parseDateIso(std::string_view text, int& year, int& month, int& dayOfMonth) {
    return parseYearMonthDay(text, "-", year, month, dayOfMonth);
}

bool DateTime::parseTime(std::string_view text, int& hour, int& minute, int& second) {
    hour = minute = second = 0;
    const std::vector<std::string> tokens = tokenize(text, ":");
    if (tokens.empty())
        return false;
    // There is no range check, so "25:00" gives dayFraction a value above one day.
    hour = toInt(tokens[0]);
    if (tokens.size() > 1)
        minute = toInt(tokens[1]);
    if (tokens.size() > 2)
        second = toInt(tokens[2]);
    return true;
}

const DateTime& DateTime::epoch() {
    // Built once, on first use, through the month-name reader.
    static const DateTime value("01-Jan-1970", "00:00:00");
    return value;
}

bool operator<(const DateTime& a, const DateTime& b) {
    return a.value() < b.value();
}

bool operator<=(const DateTime& a, const DateTime& b) {
    return a.value() <= b.value();
}

std::ostream& operator<<(std::ostream& out, const DateTime& value) {
    int hour, minute, second;
    // The carry moves the date on when the time rounds up to midnight, so 23:59:59.6 prints as
    // 00:00:00 of the next day.
    const int carry = value.timeOfDay(hour, minute, second);
    int year, month, dayOfMonth;
    calendarDateOf(value.day + carry, year, month, dayOfMonth);

    std::string date;
    switch (value.dateStyle) {
    case DateTime::MonthDayYear:
        // E.g. "03/07/2005": month and day are padded to two digits and the year is written in
        // full.
        date = twoDigits(month) + "/" + twoDigits(dayOfMonth) + "/" + toString(year);
        break;
    case DateTime::DayMonthNameYear: {
        // Two-digit year: the year's text from its third character; "" for a shorter year.
        const std::string yearText = toString(year);
        const char* name = (month >= 1 && month <= 12) ? monthNames[month - 1] : "";
        date = twoDigits(dayOfMonth) + "-" + name + "-" +
               (yearText.size() > 2 ? yearText.substr(2) : std::string());
        break;
    }
    default:
        // YearMonthDay, and any unknown style, writes "2005-03-07".
        date = toString(year) + "-" + twoDigits(month) + "-" + twoDigits(dayOfMonth);
        break;
    }
    const std::string time = twoDigits(hour) + ":" + twoDigits(minute) + ":" + twoDigits(second);

    switch (value.timeStyle) {
    case DateTime::DatePlusTime:
        return out << date << '+' << time;
    case DateTime::DateOnly:
        return out << date;
    case DateTime::TimeOnly:
        return out << time;
    // DateAndTime, and any unknown style, joins the date and the time with a blank.
    default:
        return out << date << ' ' << time;
    }
}
