#include "engine/ZDObs.h"

#include "config/DateTime.h"

#include <ostream>

ZDObs::ZDObs() : ZDData(4) {}

namespace {
// The coil ids split at blanks, tabs and line feeds and joined with single blanks.
void joinCoils(std::string_view value, std::string& coils) {
    // Mostly one coil id and nothing to split.
    bool single = true;
    for (char c : value)
        single = single && c != ' ' && c != '\t' && c != '\n';
    if (single) {
        coils.assign(value.data(), value.size());
        return;
    }
    coils.clear();
    std::size_t i = 0;
    const std::size_t n = value.size();
    while (i < n) {
        while (i < n && (value[i] == ' ' || value[i] == '\t' || value[i] == '\n'))
            ++i;
        const std::size_t start = i;
        while (i < n && !(value[i] == ' ' || value[i] == '\t' || value[i] == '\n'))
            ++i;
        if (i > start) {
            if (!coils.empty())
                coils += ' ';
            coils.append(value.data() + start, i - start);
        }
    }
}
} // namespace

bool ZDObs::parse() {
    tagId.clear();
    site.clear();
    time = -1;
    coilText.clear();
    if (tokens.empty())
        return true;

    unsigned fieldsRead = 0;
    for (std::size_t column = 0; column < tokens.size(); ++column) {
        const int i = static_cast<int>(column);
        const std::string_view v = tokens[column];
        if (i == fieldMap[TagIdField]) {
            if (!isTagId(v))
                return false;
            tagId = v;
            fieldsRead |= 1u;
        } else if (i == fieldMap[SiteField]) {
            if (v.empty())
                return false;
            site = v;
            fieldsRead |= 2u;
        } else if (i == fieldMap[TimeField]) {
            if (v.empty())
                return false;
            time = julianDateTimeOf(v);
            if (time == -1)
                return false;
            fieldsRead |= 4u;
        } else if (i == fieldMap[CoilsField]) {
            if (v.empty())
                return false;
            joinCoils(v, coilText);
            // Blanks only name no coil, and an empty coil text would match any detector.
            if (coilText.empty())
                return false;
            fieldsRead |= 8u;
        }
    }
    // A short row lacks a required field: it is no detection.
    return fieldsRead == 15u;
}

void ZDObs::write(std::ostream& out) const {
    out << tagId << ',' << site << ',' << DateTime(time) << ',' << coilText;
}
