/*
 * Turns the date arguments of a range into Julian bounds, finds a coil's detector within a range,
 * and writes a range block. The three free functions are shared with exceptions, so both parse and
 * print their bounds the same way. findDetector reads the coil's hexadecimal value once and hands
 * it to each DetectorSpec::matches in list order.
 */
#include "config/DetectorRange.h"

#include "config/DateTime.h"
#include "config/TextHelpers.h"

#include <cmath>
#include <ostream>

bool splitDetectorDate(const std::string& argument, std::string& dateText, std::string& timeText) {
    // With three or more parts the time text stays empty, so the default time applies and the
    // extra parts are ignored.
    const std::vector<std::string> parts = tokenize(argument, "+");
    dateText.clear();
    timeText.clear();
    if (parts.empty())
        return false;
    dateText = parts[0];
    if (parts.size() == 2)
        timeText = parts[1];
    return true;
}

double detectorDateValue(const std::string& dateText, const std::string& timeText,
                         const char* defaultTime) {
    // With an empty time text, a start "27-Apr-98" reads as midnight of that day and a range end
    // as 23:59:50 of that day.
    return DateTime(dateText, timeText.empty() ? std::string(defaultTime) : timeText).value();
}

void writeDetectorDate(std::ostream& out, double value, int timeStyle) {
    DateTime date(value);
    date.dateStyle = DateTime::DayMonthNameYear;
    date.timeStyle = timeStyle;
    out << date;
}

DetectorRange::DetectorRange(const std::string& startText, const std::string& endText) {
    std::string startDate, startTime, endDate, endTime;
    if (!splitDetectorDate(startText, startDate, startTime) ||
        !splitDetectorDate(endText, endDate, endTime))
        return; // no date: start and end 0, which no detection falls in
    start = detectorDateValue(startDate, startTime, "00:00:00");
    std::string lower = endDate;
    toLower(lower);
    // Only the whole word "present", in any case, opens the end; any other text is a date.
    end = lower == "present" ? openEndDate : detectorDateValue(endDate, endTime, "23:59:50");
}

const DetectorSpec* DetectorRange::findDetector(const std::string& coil) const {
    // When the text is not pure hexadecimal, coilHexValue gives -1, which turns off the numeric
    // comparison in hasCoil.
    return findDetector(coil, coilHexValue(coil));
}

const DetectorSpec* DetectorRange::findDetector(const std::string& coil, long long hexValue) const {
    // The first match in the order the detectors were added wins, so a later spec with the same
    // coil is never reached.
    for (const DetectorSpec& spec : detectors)
        if (spec.matches(coil, hexValue))
            return &spec;
    return nullptr;
}

std::ostream& operator<<(std::ostream& out, const DetectorRange& range) {
    out << "  range: ";
    writeDetectorDate(out, range.start, DateTime::DateOnly);
    out << ' ';
    // An exact comparison is enough because the constructor stores the constant itself.
    if (range.end == openEndDate) {
        out << "Present";
    } else {
        // The day of the whole part of the end: the time of day does not travel.
        writeDetectorDate(out, std::trunc(range.end), DateTime::DateOnly);
    }
    out << "\n  {\n";
    for (const DetectorSpec& spec : range.detectors)
        out << "    " << spec << '\n';
    return out << "  }\n";
}
