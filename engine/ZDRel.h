#pragma once
// A row of the older ("pre-version 4") release file: release key, release date and time.
// Only the data conversion reads it, to give converted tagging rows their release dates.
#include "engine/ZDData.h"

#include <string>

class ZDRel : public ZDData {
public:
    ZDRel();

    // Columns 0 to 2 taken as they stand; a row with fewer, with the missing-value marker
    // in one of them, or whose date is no calendar date, is rejected. An empty key or time
    // is accepted (the time then is midnight).
    bool parse() override;
    // Key and release date-time, separated by a comma.
    void write(std::ostream& out) const override;

    std::string key() const { return releaseKey; }

    std::string releaseKey;
    double releaseTime = -1; // Julian date-time
};
