#include "engine/ZDRecap.h"

#include "config/DateTime.h"

#include <ostream>

ZDRecap::ZDRecap() : ZDData(4) {}

bool ZDRecap::parse() {
    tagId.clear();
    date = -1;
    site.clear();
    riverKm.clear();
    if (tokens.empty())
        return true;

    for (std::size_t column = 0; column < tokens.size(); ++column) {
        const int i = static_cast<int>(column);
        const std::string_view v = tokens[column];
        if (v.empty())
            return false;
        if (i == fieldMap[TagIdField]) {
            if (!isTagId(v))
                return false;
            tagId = v;
        } else if (i == fieldMap[DateField]) {
            date = julianDateTimeOf(v);
            if (date == -1)
                return false;
        } else if (i == fieldMap[SiteField]) {
            site = v;
        } else if (i == fieldMap[RiverKmField]) {
            riverKm = v;
        }
    }
    // A row without a site (or a date) is good all the same: the reader skips it with a
    // message, since no release site has an empty code.
    return true;
}

void ZDRecap::write(std::ostream& out) const {
    out << tagId << ',' << DateTime(date) << ',' << site << ',' << riverKm;
}
