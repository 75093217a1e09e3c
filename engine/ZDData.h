#pragma once
// The line reader of the four input files (tagging, interrogation, recapture, mortality).
// One record object serves one file and is reused for every line: it splits the line into
// fields, joins dates with times on blank-separated lines, and lets the record kind take
// its fields. Rows that fail before the first good row are header rows, later ones bad rows.
//
// The reader runs once per row of files with millions of rows, so the fields are views of
// the line itself, never copies, and it reads the common date shapes "yyyy-MM-dd hh:mm:ss" and
// "MM/dd/yyyy hh:mm:ss" without Qt; every other text goes through the date and time layouts.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

// A PIT-tag id: at least one character, each a digit, an upper-case A to F or a dot.
bool isTagId(std::string_view text);

// The text that marks a missing value in the older release rows.
const std::string& missingValueMarker();

class ZDData {
public:
    struct Date {
        int year = 0;
        int month = 0;
        int day = 0;
    };
    struct Time {
        int hour = 0;
        int minute = 0;
        int second = 0;
    };

    // Field f reads column f; empty layouts lists are filled in their fixed order.
    explicit ZDData(int numFields);
    virtual ~ZDData();

    // Takes the record's fields from `tokens`; false rejects the row.
    virtual bool parse() = 0;
    // The record as one line, without the line end.
    virtual void write(std::ostream& out) const = 0;

    // Reads one line (its line feed already gone; one trailing carriage return is dropped
    // here) and sets isHeader and ok. Returns ok. The tokens view `line`: it must stay
    // as it is while they are read.
    bool readLine(std::string_view line);
    // Takes a line that cannot be a row (one past the line-length bound) as a failed row:
    // a header row before the first good row, a bad row after it. Returns ok.
    bool rejectLine();

    // True when some layout reads the whole text as a valid date or time.
    bool isDate(const QString& text);
    bool isTime(const QString& text);
    // The date and time of a text "date[ time]" as UTC clock time, or a null date-time.
    QDateTime parseDateTime(const QString& text);
    // The Julian date-time of a text, or -1.
    double toJulianDay(const QString& text);

    // The same on Latin-1 bytes, as the reader itself uses them.
    bool readDate(std::string_view text, Date& date, bool& twoDigitYear);
    bool readTime(std::string_view text, Time& time);
    bool readDateTime(std::string_view text, Date& date, Time& time);
    double julianDateTimeOf(std::string_view text);

    // The two ways to a date or a time that readDate and readTime combine: the fast reader
    // of exactly "yyyy-MM-dd", "MM/dd/yyyy" or "hh:mm:ss" (true only for a valid value, which
    // the layouts read alike), and the layouts.
    static bool readFastDate(std::string_view text, Date& date);
    static bool readFastTime(std::string_view text, Time& time);
    bool readDateByLayouts(std::string_view text, Date& date, bool& twoDigitYear);
    bool readTimeByLayouts(std::string_view text, Time& time);

    // fieldMap[f] is the column field f reads; a negative column: the field reads none.
    std::vector<int> fieldMap;
    // Fields of the current line, in column order; they view the line (or the reader's own
    // text for quoted lines and joined dates) and hold until the next line is read.
    std::vector<std::string_view> tokens;
    int numFields;
    bool isHeader = false;
    bool dataSeen = false; // a good row has been read; never cleared
    bool ok = true;        // a good row or a header row
    QStringList dateFormats;
    QStringList timeFormats;

private:
    friend std::istream& operator>>(std::istream& in, ZDData& record);

    // Splits a line without quotes into the tokens; false, splitting nothing, for one with.
    bool splitLine(std::string_view line);

    std::string inputLine;          // the line as operator>> read it
    std::string lineBuffer;         // a line without its quotes, when it had any
    std::deque<std::string> joined; // dates joined with their times; a deque keeps them put
    std::vector<std::string_view> pieces;
    bool layoutMoved = false;
    char lastDateText[10] = {}; // date text of the last fast date-time read, and its day
    double lastDay = 0;
    bool lastDayKnown = false;
};

// Reads one line into the record; the caller then looks at ok and isHeader.
std::istream& operator>>(std::istream& in, ZDData& record);
// Writes the record; the caller adds the line end.
std::ostream& operator<<(std::ostream& out, const ZDData& record);
