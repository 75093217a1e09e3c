#pragma once
// A row of the interrogation file: one detection of a tag at an interrogation site, by
// time and coils. All four fields are required; columns after them are ignored.
#include "engine/ZDData.h"

#include <string>
#include <string_view>

class ZDObs : public ZDData {
public:
    enum Field { TagIdField = 0, SiteField = 1, TimeField = 2, CoilsField = 3 };

    ZDObs();

    bool parse() override;
    // Tag id, site, time as DateTime text and coils, separated by commas.
    void write(std::ostream& out) const override;

    // The coil ids of the row, separated by single blanks.
    const std::string& coils() const { return coilText; }

    // The same fields of the last line read as views of the line (or of the record's own
    // text); they hold until the next line is read.
    std::string_view tagIdView() const { return tagIdView_; }
    std::string_view siteView() const { return siteView_; }
    std::string_view coilsView() const { return coilsView_; }

    std::string tagId;
    std::string site; // interrogation-site code
    double time = -1; // Julian date-time
    // Off: only the views are set, and tagId, site and coils() are left as they are; for a
    // reader that copies the fields elsewhere anyway, millions of rows over.
    bool copyFields = true;

private:
    std::string coilText;
    std::string_view tagIdView_;
    std::string_view siteView_;
    std::string_view coilsView_;
};
