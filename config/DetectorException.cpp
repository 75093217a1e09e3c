/*
 * Builds an exception's Julian bounds from its two date arguments and writes it back as an
 * exception line. The constructor splits each argument at "+" with splitDetectorDate and converts
 * it with detectorDateValue. An end that begins with "present" becomes openEndDate, which
 * operator<< turns back into "Present".
 */
#include "config/DetectorException.h"

#include "config/DateTime.h"
#include "config/DetectorRange.h"
#include "config/TextHelpers.h"

#include <ostream>

DetectorException::DetectorException(const std::string& startText, const std::string& endText,
                                     const DetectorSpec& spec)
    : spec(spec) {
    std::string startDate, startTime, endDate, endTime;
    if (!splitDetectorDate(startText, startDate, startTime) ||
        !splitDetectorDate(endText, endDate, endTime))
        return; // no date: start and end 0, which no detection falls in
    start = detectorDateValue(startDate, startTime, "00:00:00");
    std::string lower = endDate;
    toLower(lower);
    // compare(0, 7, ...) tests only the first seven characters, so "PRESENT" and "presently" both
    // open the end, while a shorter text such as "pres" is read as a date.
    end = lower.compare(0, 7, "present") == 0 ? openEndDate
                                              : detectorDateValue(endDate, endTime, "00:00:00");
}

std::ostream& operator<<(std::ostream& out, const DetectorException& exception) {
    out << "  exception: ";
    // Unlike a range, an exception prints its times of day as well.
    writeDetectorDate(out, exception.start, DateTime::DatePlusTime);
    out << ' ';
    if (exception.end == openEndDate)
        out << "Present";
    else
        writeDetectorDate(out, exception.end, DateTime::DatePlusTime);
    return out << "  { " << exception.spec << " }\n";
}
