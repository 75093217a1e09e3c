#include "engine/ZDRel.h"

#include "config/DateTime.h"

#include <QDate>

#include <ostream>

ZDRel::ZDRel() : ZDData(3) {}

bool ZDRel::parse() {
    if (tokens.size() < 3)
        return false;
    for (int column = 0; column < 3; ++column)
        if (tokens[static_cast<std::size_t>(column)] == missingValueMarker())
            return false;
    // A date column that is no calendar date (a heading, an empty column) would hand the
    // fish of its key a release date that never was: the row names no release.
    int year, month, day;
    if (!DateTime::parseDate(tokens[1], year, month, day) || !QDate::isValid(year, month, day))
        return false;
    releaseKey = tokens[0];
    releaseTime = DateTime(std::string(tokens[1]), std::string(tokens[2])).value();
    return true;
}

void ZDRel::write(std::ostream& out) const {
    out << releaseKey << ',' << DateTime(releaseTime);
}
