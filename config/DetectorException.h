#pragma once
// A span of time during which one detector definition is in force at an interrogation
// site, whatever its ranges say.
#include "config/DetectorSpec.h"

#include <iosfwd>
#include <string>

class DetectorException {
public:
    DetectorException() = default;
    // Both bounds at "00:00:00" unless the arguments give a time; an end date that begins
    // with "present" (any case) is open.
    DetectorException(const std::string& startText, const std::string& endText,
                      const DetectorSpec& spec);

    double start = 0; // Julian dates, both inclusive
    double end = 0;
    DetectorSpec spec;

    bool covers(double time) const { return start <= time && time <= end; }
};

// The exception line with its detector: "  exception: 27-Apr-98+00:00:00 Present  { ... }".
std::ostream& operator<<(std::ostream& out, const DetectorException& exception);
