#include "config/Site.h"

#include "config/Stage.h"
#include "config/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <ostream>

namespace {
// The river-km comparisons run for every event and column of every fish, so they walk the
// texts in place instead of splitting them. The parts of a valid river km are its runs of
// digits. One pass: false for a text that is not valid, else its part count, whether it is a
// plain number (no dot), and then its value as toInt reads it (INT_MAX when too large).
bool scanRiverKm(const std::string& km, int& parts, bool& plain, int& value) {
    if (km.empty())
        return false;
    parts = 0;
    plain = true;
    bool inPart = false;
    long long number = 0;
    for (char c : km) {
        if (c == '.') {
            inPart = false;
            plain = false;
        } else if (c >= '0' && c <= '9') {
            if (!inPart) {
                inPart = true;
                ++parts;
            }
            number = std::min<long long>(number * 10 + (c - '0'), INT_MAX);
        } else {
            return false;
        }
    }
    value = static_cast<int>(number);
    return true;
}

// The value of the part that starts at or after pos (dots skipped); pos moves past it.
int nextRiverKmPart(const std::string& km, std::size_t& pos) {
    while (pos < km.size() && km[pos] == '.')
        ++pos;
    const std::size_t start = pos;
    while (pos < km.size() && km[pos] != '.')
        ++pos;
    return toInt(std::string_view(km).substr(start, pos - start));
}
} // namespace

bool isRiverKmDownstreamOf(const std::string& a, const std::string& b) {
    int na, nb, va, vb;
    bool plainA, plainB;
    if (!scanRiverKm(a, na, plainA, va) || !scanRiverKm(b, nb, plainB, vb))
        return false;
    if (nb < na)
        return false;
    // Two points on the main river: b is further up when its kilometre is greater.
    if (plainA && plainB)
        return vb > va;
    std::size_t posA = 0, posB = 0;
    for (int i = 0; i < na; ++i) {
        const int pa = nextRiverKmPart(a, posA);
        const int pb = nextRiverKmPart(b, posB);
        if (pa == pb)
            continue;
        // Further up the same branch only when the difference lies in a's last part;
        // before that the two are on different branches.
        return pb > pa && i + 1 == na;
    }
    return nb > na;
}

bool isRiverKmUpstreamOf(const std::string& a, const std::string& b) {
    // Equal texts have equal parts, which no point lies downstream of.
    return isRiverKmDownstreamOf(b, a);
}

Site::Site(const std::string& code, int index, bool isRelease)
    : index(index), code(code), shortName(code), name(code), isRelease(isRelease) {}

const std::string& Site::riverKm(bool useStart) const {
    return (!useStart && isValidRiverKm(riverkEnd)) ? riverkEnd : riverk;
}

bool Site::hasRiverKm() const {
    return isValidRiverKm(riverk);
}

bool Site::hasReach() const {
    return isValidRiverKm(riverkEnd) && !riverKmEqual(riverkEnd, riverk);
}

bool Site::sameRiverKm(const Site* other, bool useStart) const {
    if (!other)
        return false;
    const bool useEnd = !useStart && isValidRiverKm(riverkEnd);
    if (other == this && !useEnd)
        return isValidRiverKm(riverk);
    return riverKmEqual(riverk, useEnd ? other->riverkEnd : other->riverk);
}

bool Site::isDownstreamOf(const Site* other, bool useStart) const {
    if (!other || sameRiverKm(other, useStart))
        return false;
    return isRiverKmDownstreamOf(riverk, other->riverKm(useStart));
}

bool Site::matches(const std::string& text) const {
    return text == code || text == name ||
           std::find(codes.begin(), codes.end(), text) != codes.end();
}

bool Site::hasStageName(const std::string& word) const {
    return std::find(stages.begin(), stages.end(), word) != stages.end();
}

bool Site::hasStage(int stage) const {
    return hasStageName(stageName(stage));
}

void Site::setRiverKm(const std::string& start, const std::string& end) {
    riverk = start;
    riverkEnd = end;
}

std::ostream& operator<<(std::ostream& out, const Site& site) {
    out << (site.isRelease ? "relsite: " : "site: ") << site.code << '\n' << "{\n";
    if (!site.name.empty())
        out << "  name: " << site.name << '\n';
    if (!site.shortName.empty())
        out << "  shortName: " << site.shortName << '\n';
    if (isValidRiverKm(site.riverk)) {
        out << "  riverk: " << site.riverk;
        if (isValidRiverKm(site.riverkEnd))
            out << '-' << site.riverkEnd;
        out << '\n';
    }
    if (!site.type.empty())
        out << "  type: " << site.type << '\n';
    if (!site.huc.empty())
        out << "  huc: " << site.huc << '\n';
    if (!site.indicator.empty())
        out << "  indicator: " << site.indicator << '\n';
    if (!site.stages.empty())
        out << "  stage: " << join(site.stages, " ") << '\n';
    if (!site.codes.empty())
        out << "  codes: " << join(site.codes, " ") << '\n';
    return out << "}\n";
}
