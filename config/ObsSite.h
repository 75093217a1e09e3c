#pragma once
// An interrogation site: its detector ranges and exceptions, in file order.
#include "config/DetectorException.h"
#include "config/DetectorRange.h"

#include <iosfwd>
#include <string>
#include <vector>

class ObsSite {
public:
    explicit ObsSite(const std::string& code) : code(code) {}

    std::string code;
    std::vector<DetectorRange> ranges;
    std::vector<DetectorException> exceptions;

    void addRange(const DetectorRange& range) { ranges.push_back(range); }
    void addException(const DetectorException& exception) { exceptions.push_back(exception); }

    // The detector in force for a coil text at a Julian date-time. Exceptions in force win:
    // first one that lists the coil, else the first whose detector matches it. Otherwise the
    // first range in force decides alone (later ranges are not tried). Null when none.
    const DetectorSpec* findDetector(const std::string& coil, double time) const;
};

// The interrogation-site block: "code: ", its ranges and exceptions, "}".
std::ostream& operator<<(std::ostream& out, const ObsSite& site);
