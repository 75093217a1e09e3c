/*
 * Decides which detector definition applies to a coil at a given time, and writes a site block.
 * findDetector reads the coil's hexadecimal value once, scans the exceptions in force, then falls
 * back to the ranges.
 */
#include "config/ObsSite.h"

#include <ostream>

const DetectorSpec* ObsSite::findDetector(const std::string& coil, double time) const {
    const long long hexValue = coilHexValue(coil);
    const DetectorException* matched = nullptr;
    for (const DetectorException& exception : exceptions) {
        if (!exception.covers(time))
            continue;
        // An exception that lists the coil returns at once, even when an earlier exception matched
        // only by name.
        if (exception.spec.hasCoil(coil, hexValue))
            return &exception.spec;
        // Only the first name or coil match is remembered.
        if (!matched && exception.spec.matches(coil, hexValue))
            matched = &exception;
    }
    if (matched)
        return &matched->spec;
    for (const DetectorRange& range : ranges)
        if (range.covers(time))
            return range.findDetector(coil, hexValue);
    return nullptr;
}

std::ostream& operator<<(std::ostream& out, const ObsSite& site) {
    out << "code: " << site.code << "\n{\n";
    // Ranges are written before exceptions, each group in stored order.
    for (const DetectorRange& range : site.ranges)
        out << range;
    for (const DetectorException& exception : site.exceptions)
        out << exception;
    return out << "}\n";
}
