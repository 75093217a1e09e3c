#include "engine/ZDRel.h"

#include "config/DateTime.h"

#include <ostream>

ZDRel::ZDRel() : ZDData(3) {}

bool ZDRel::parse() {
    if (tokens.size() < 3)
        return false;
    for (int column = 0; column < 3; ++column)
        if (tokens[static_cast<std::size_t>(column)] == missingValueMarker())
            return false;
    releaseKey = tokens[0];
    releaseTime = DateTime(tokens[1], tokens[2]).value();
    return true;
}

void ZDRel::write(std::ostream& out) const {
    out << releaseKey << ',' << DateTime(releaseTime);
}
