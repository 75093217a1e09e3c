// The date and time readers of the line reader: the fast reader of the common shapes and
// the date and time layouts behind it.
#include "engine/ZDData.h"

#include "config/DateTime.h"
#include "engine/ShortText.h"

#include <QDate>
#include <QTime>

namespace {
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int digitsAt(std::string_view text, std::size_t pos, std::size_t count, bool& good) {
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (!isDigit(text[i]))
            good = false;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Proleptic Gregorian, as the date layouts count.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return days[month - 1];
}

// Every date layout holds two like separators ("-", "." or "/"), which the layouts match
// literally: a text without them is no date, and the costly layouts need not look at it.
bool mayBeDate(std::string_view text) {
    int dashes = 0, dots = 0, slashes = 0;
    for (char c : text) {
        dashes += c == '-';
        dots += c == '.';
        slashes += c == '/';
    }
    return dashes >= 2 || dots >= 2 || slashes >= 2;
}

// Every time layout holds a colon but "AP", which reads exactly "AM" or "PM" in any case.
bool mayBeTime(std::string_view text) {
    if (text.size() == 2)
        return (text[0] == 'A' || text[0] == 'a' || text[0] == 'P' || text[0] == 'p') &&
               (text[1] == 'M' || text[1] == 'm');
    return text.find(':') != std::string_view::npos;
}

bool isTwoDigitYearLayout(const QString& layout) {
    return layout.count(QLatin1Char('y')) == 2;
}

std::string_view bytesOf(const QByteArray& bytes) {
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString latin1(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

bool ZDData::readFastDate(std::string_view text, Date& date) {
    if (text.size() != 10)
        return false;
    bool good = true;
    int year, month, day;
    if (text[4] == '-' && text[7] == '-') { // yyyy-MM-dd
        year = digitsAt(text, 0, 4, good);
        month = digitsAt(text, 5, 2, good);
        day = digitsAt(text, 8, 2, good);
    } else if (text[2] == '/' && text[5] == '/') { // MM/dd/yyyy, as this program writes dates
        month = digitsAt(text, 0, 2, good);
        day = digitsAt(text, 3, 2, good);
        year = digitsAt(text, 6, 4, good);
    } else {
        return false;
    }
    if (!good || year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return false;
    date = {year, month, day};
    return true;
}

bool ZDData::readFastTime(std::string_view text, Time& time) {
    if (text.size() != 8 || text[2] != ':' || text[5] != ':')
        return false;
    bool good = true;
    const int hour = digitsAt(text, 0, 2, good);
    const int minute = digitsAt(text, 3, 2, good);
    const int second = digitsAt(text, 6, 2, good);
    if (!good || hour > 23 || minute > 59 || second > 59)
        return false;
    time = {hour, minute, second};
    return true;
}

bool ZDData::readDateByLayouts(std::string_view text, Date& date, bool& twoDigitYear) {
    if (!mayBeDate(text))
        return false;
    const QString q = latin1(text);
    for (int i = 0; i < dateFormats.size(); ++i) {
        const QDate d = QDate::fromString(q, dateFormats[i]);
        // "yyyy" is four digits; Qt also takes a minus sign before them, which no input
        // file means as a year before Christ.
        if (!d.isValid() || d.year() < 1)
            continue;
        date = {d.year(), d.month(), d.day()};
        twoDigitYear = isTwoDigitYearLayout(dateFormats[i]);
        // The layouts never give different dates for one text, so the first one that
        // recognises a date may go first from now on.
        if (!layoutMoved) {
            layoutMoved = true;
            dateFormats.move(i, 0);
        }
        return true;
    }
    // A two-digit year reads as 1900 plus the number, and 1900 had no 29 February; the
    // year 00 stands for 2000, which had.
    if (text.size() > 3 && text.substr(text.size() - 3) == "/00") {
        const QString fourDigits = latin1(text.substr(0, text.size() - 2)) + QStringLiteral("2000");
        for (const QString& layout : dateFormats) {
            if (!isTwoDigitYearLayout(layout))
                continue;
            QString fourDigitLayout = layout;
            fourDigitLayout.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
            const QDate d = QDate::fromString(fourDigits, fourDigitLayout);
            if (d.isValid()) {
                date = {d.year(), d.month(), d.day()};
                twoDigitYear = true;
                return true;
            }
        }
    }
    return false;
}

bool ZDData::readTimeByLayouts(std::string_view text, Time& time) {
    if (!mayBeTime(text))
        return false;
    const QString q = latin1(text);
    for (const QString& layout : timeFormats) {
        const QTime t = QTime::fromString(q, layout);
        if (t.isValid()) {
            time = {t.hour(), t.minute(), t.second()};
            return true;
        }
    }
    return false;
}

bool ZDData::readDate(std::string_view text, Date& date, bool& twoDigitYear) {
    if (readFastDate(text, date)) {
        twoDigitYear = false;
        return true;
    }
    return readDateByLayouts(text, date, twoDigitYear);
}

bool ZDData::readTime(std::string_view text, Time& time) {
    return readFastTime(text, time) || readTimeByLayouts(text, time);
}

bool ZDData::readDateTime(std::string_view text, Date& date, Time& time) {
    const std::size_t blank = text.find(' ');
    bool twoDigitYear = false;
    if (!readDate(text.substr(0, blank), date, twoDigitYear))
        return false;
    // A two-digit year before 80 is of this century; a year written with four digits
    // stands as written (1970-01-01 marks a missing release date).
    if (twoDigitYear && date.year < 1980)
        date.year += 100;
    if (blank == std::string_view::npos) {
        time = Time();
        return true;
    }
    return readTime(text.substr(blank + 1), time);
}

double ZDData::julianDateTimeOf(std::string_view text) {
    Date d;
    Time t;
    // "yyyy-MM-dd hh:mm:ss" or "MM/dd/yyyy hh:mm:ss", read as the general path reads it;
    // the rows of a file mostly repeat the date of the row before, so its day is kept.
    if (text.size() == 19 && text[10] == ' ' && readFastTime(text.substr(11), t)) {
        const std::string_view dateText = text.substr(0, 10);
        bool known = lastDayKnown &&
                     sameShortText(dateText, std::string_view(lastDateText, sizeof lastDateText));
        if (!known && readFastDate(dateText, d)) {
            dateText.copy(lastDateText, sizeof lastDateText);
            lastDay = julianDay(d.year, d.month, d.day);
            lastDayKnown = known = true;
        }
        if (known)
            return lastDay + dayFraction(t.hour, t.minute, t.second);
    }
    if (!readDateTime(text, d, t))
        return -1;
    return julianDateTime(d.year, d.month, d.day, t.hour, t.minute, t.second);
}

bool ZDData::isDate(const QString& text) {
    const QByteArray latin1Text = text.toLatin1();
    Date d;
    bool twoDigitYear;
    return readDate(bytesOf(latin1Text), d, twoDigitYear);
}

bool ZDData::isTime(const QString& text) {
    const QByteArray latin1Text = text.toLatin1();
    Time t;
    return readTime(bytesOf(latin1Text), t);
}

QDateTime ZDData::parseDateTime(const QString& text) {
    const QByteArray latin1Text = text.toLatin1();
    Date d;
    Time t;
    if (!readDateTime(bytesOf(latin1Text), d, t))
        return QDateTime();
    // UTC: a local clock time could fall into a daylight-saving gap.
    return QDateTime(QDate(d.year, d.month, d.day), QTime(t.hour, t.minute, t.second), Qt::UTC);
}

double ZDData::toJulianDay(const QString& text) {
    const QByteArray latin1Text = text.toLatin1();
    return julianDateTimeOf(bytesOf(latin1Text));
}
