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

    unsigned fieldsRead = 0;
    for (std::size_t column = 0; column < tokens.size(); ++column) {
        const int i = static_cast<int>(column);
        const std::string_view v = tokens[column];
        if (v.empty())
            return false;
        if (i == fieldMap[TagIdField]) {
            if (!isTagId(v))
                return false;
            tagId = v;
            fieldsRead |= 1u;
        } else if (i == fieldMap[DateField]) {
            date = julianDateTimeOf(v);
            if (date == -1)
                return false;
            fieldsRead |= 2u;
        } else if (i == fieldMap[SiteField]) {
            site = v;
            fieldsRead |= 4u;
        } else if (i == fieldMap[RiverKmField]) {
            riverKm = v;
        }
    }
    // Without a tag id, a date and a site the row records no event.
    return fieldsRead == 7u;
}

void ZDRecap::write(std::ostream& out) const {
    out << tagId << ',' << DateTime(date) << ',' << site << ',' << riverKm;
}
