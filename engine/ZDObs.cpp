#include "engine/ZDObs.h"

#include "config/DateTime.h"

#include <ostream>

ZDObs::ZDObs() : ZDData(4) {}

namespace {
// The coil ids split at blanks, tabs and line feeds and joined with single blanks: the
// value itself when it is one coil id (mostly), else the joined text, made in `coils`.
std::string_view joinCoils(std::string_view value, std::string& coils) {
    bool single = true;
    for (char c : value)
        single = single && c != ' ' && c != '\t' && c != '\n';
    if (single)
        return value;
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
    return coils;
}
} // namespace

bool ZDObs::parse() {
    if (copyFields) {
        tagId.clear();
        site.clear();
        coilText.clear();
    }
    time = -1;
    tagIdView_ = siteView_ = coilsView_ = std::string_view();
    if (tokens.empty())
        return true;

    unsigned fieldsRead = 0;
    for (std::size_t column = 0; column < tokens.size(); ++column) {
        const int i = static_cast<int>(column);
        const std::string_view v = tokens[column];
        if (i == fieldMap[TagIdField]) {
            if (!isTagId(v))
                return false;
            tagIdView_ = v;
            if (copyFields)
                tagId = v;
            fieldsRead |= 1u;
        } else if (i == fieldMap[SiteField]) {
            if (v.empty())
                return false;
            siteView_ = v;
            if (copyFields)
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
            coilsView_ = joinCoils(v, coilText);
            if (copyFields && coilsView_.data() != coilText.data())
                coilText.assign(coilsView_.data(), coilsView_.size());
            // Blanks only name no coil, and an empty coil text would match any detector.
            if (coilsView_.empty())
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
