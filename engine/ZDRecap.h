#pragma once
// A row of the recapture or the mortality file (one layout): tag id, date, site code and
// an optional river-kilometre text. Every column present must be non-empty.
#include "engine/ZDData.h"

#include <string>

class ZDRecap : public ZDData {
public:
    enum Field { TagIdField = 0, DateField = 1, SiteField = 2, RiverKmField = 3 };

    ZDRecap();

    bool parse() override;
    // Tag id, date as DateTime text, site and river km, separated by commas.
    void write(std::ostream& out) const override;

    std::string tagId;
    double date = -1; // Julian date-time
    std::string site;
    std::string riverKm; // as written; "" when the row has no fourth column
};
