#pragma once
// The detectors installed at an interrogation site over a span of time.
#include "config/DetectorSpec.h"

#include <iosfwd>
#include <string>
#include <vector>

// The end of a span that is still open ("Present").
constexpr double openEndDate = 1e8;

// Splits a date argument of a range or an exception at "+" into its date text and, when
// there are exactly two parts, its time text (else ""). False when it holds no date at all
// (only plus signs).
bool splitDetectorDate(const std::string& argument, std::string& dateText, std::string& timeText);

// Julian date-time of a date and time text; the default time when the time text is empty.
double detectorDateValue(const std::string& dateText, const std::string& timeText,
                         const char* defaultTime);

// Writes a bound of a range or an exception: day, month name and year in the time style
// given (a DateTime::TimeStyle).
void writeDetectorDate(std::ostream& out, double value, int timeStyle);

class DetectorRange {
public:
    DetectorRange() = default;
    // Start at "00:00:00" and end at "23:59:50" unless the arguments give a time; an end
    // date of "present" (any case) is open.
    DetectorRange(const std::string& startText, const std::string& endText);

    std::vector<DetectorSpec> detectors;
    double start = 0; // Julian dates, both inclusive
    double end = 0;

    bool covers(double time) const { return start <= time && time <= end; }
    // The first detector that matches the coil text; null when none does.
    const DetectorSpec* findDetector(const std::string& coil) const;
    const DetectorSpec* findDetector(const std::string& coil, long long hexValue) const;
    void addDetector(const DetectorSpec& spec) { detectors.push_back(spec); }
};

// The range line and its detector block.
std::ostream& operator<<(std::ostream& out, const DetectorRange& range);
