/*
 * Maps error codes to their messages and writes or reads one fish's screening line. A line is the
 * tag id, a blank only when count() is nonzero, then the flags as ErrorFlags writes them.
 */
#include "engine/ZDErrors.h"

#include "engine/ZDData.h"

#include <istream>
#include <ostream>

namespace {
// Indexed by ZDErrors::Code, so the order must follow the enum.
const char* const messages[ZDErrors::NumCodes] = {
    "Observation on known juvenile detector after migration year",
    "Fish removed as minijack",
    "No release data found",
    "Fish released at dam (site release) not returned to river",
    "PIT tag not found in list of valid tags or tag not loaded",
    "Observations  out of sequence",
    "Fish observed before release date",
    "Fish removed before first capture history site",
    "Fish observed before residualization cutoff date in year following migration year",
    "Stage unknown",
    "Wrong species",
    "Wrong run",
    "Wrong rearing type",
    "Individual covariate has zero or null value",
};
} // namespace

// Codes outside 0 to NumCodes - 1, such as -1 or 14, give "Unknown".
const char* errorMessage(int code) {
    if (code < 0 || code >= ZDErrors::NumCodes)
        return "Unknown";
    return messages[code];
}

const char* errorFlagName(int code) {
    return errorMessage(code);
}

ZDErrors::ZDErrors() : ErrorFlags(NumCodes) {}

void ZDErrors::reset(const std::string& tag) {
    clearAll();
    tagId = tag;
}

void ZDErrors::write(std::ostream& out) const {
    out << tagId;
    if (count() > 0)
        out << ' ';
    ErrorFlags::write(out);
}

bool ZDErrors::read(std::istream& in) {
    // A line without a word must not leave the tag id of the line before.
    tagId.clear();
    in >> tagId;
    // A word that is no tag id marks a header or empty line, so no flag is read.
    if (!isTagId(tagId)) {
        valid = false;
        return false;
    }
    return ErrorFlags::read(in);
}
