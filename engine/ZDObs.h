#pragma once
// A row of the interrogation file: one detection of a tag at an interrogation site, by
// time and coils. All four fields are required; columns after them are ignored.
#include "engine/ZDData.h"

#include <string>

class ZDObs : public ZDData {
public:
    enum Field { TagIdField = 0, SiteField = 1, TimeField = 2, CoilsField = 3 };

    ZDObs();

    bool parse() override;
    // Tag id, site, time as DateTime text and coils, separated by commas.
    void write(std::ostream& out) const override;

    // The coil ids of the row, separated by single blanks.
    const std::string& coils() const { return coilText; }

    std::string tagId;
    std::string site; // interrogation-site code
    double time = -1; // Julian date-time

private:
    std::string coilText;
};
