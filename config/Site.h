#pragma once
// A project site or a release site of the sites configuration, and the river-kilometre
// arithmetic that places sites on the river.
#include <iosfwd>
#include <string>
#include <vector>

// River kilometres are dotted paths of integers: the kilometre on the main river, then the
// kilometre up each tributary that joins at the point before it ("522.303.520.10").

// Not empty and only digits and dots.
inline bool isValidRiverKm(const std::string& km) {
    // Inline like riverKmEqual: the history columns test every event against every column.
    if (km.empty())
        return false;
    for (char c : km)
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    return true;
}

// Both valid and textually equal.
inline bool riverKmEqual(const std::string& a, const std::string& b) {
    // Equal texts are both valid or both not; the short texts are compared in place.
    if (a.size() != b.size() || a.empty())
        return false;
    bool valid = true;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char c = a[i];
        if (c != b[i])
            return false;
        valid = valid && (c == '.' || (c >= '0' && c <= '9'));
    }
    return valid;
}

// b lies upstream of a on the same flow path (up the same branch or up a tributary of it).
bool isRiverKmDownstreamOf(const std::string& a, const std::string& b);
// a lies upstream of b: false for the same point, else isRiverKmDownstreamOf(b, a).
bool isRiverKmUpstreamOf(const std::string& a, const std::string& b);

class Site {
public:
    Site(const std::string& code, int index, bool isRelease);

    int index;             // position in its list (project or release) when read
    std::string code;      // argument of the site's header line
    std::string shortName; // the code until set
    std::string name;      // the code until set
    std::string riverkEnd; // upper end of a reach; "" for a point
    std::string riverk;    // the site, or the lower end of its reach
    std::string type = "dam";
    std::string huc;       // kept and written back only
    std::string indicator; // kept and written back only
    bool isRelease;
    std::vector<std::string> codes;  // interrogation-site codes that belong to this site
    std::vector<std::string> stages; // "juvenile", "adult"

    // The reach end when valid and useStart is false, else riverk.
    const std::string& riverKm(bool useStart) const;
    bool hasRiverKm() const;
    bool hasReach() const;
    // riverk against the other's reach end (when this site has a valid one and useStart is
    // false) or the other's riverk. False for no site.
    bool sameRiverKm(const Site* other, bool useStart) const;
    // The other site lies upstream of this one. False for no site and for the same point.
    bool isDownstreamOf(const Site* other, bool useStart) const;
    // Code, name or one of the listed codes, exactly.
    bool matches(const std::string& text) const;
    bool hasStageName(const std::string& word) const;
    bool hasStage(int stage) const;

    void setShortName(const std::string& text) { shortName = text; }
    void setName(const std::string& text) { name = text; }
    void setType(const std::string& text) { type = text; }
    void setHuc(const std::string& text) { huc = text; }
    void setIndicator(const std::string& text) { indicator = text; }
    void setRiverKm(const std::string& start, const std::string& end);
    void addStage(const std::string& word) { stages.push_back(word); }
    void addCode(const std::string& text) { codes.push_back(text); }
};

// The site block of the sites-configuration text.
std::ostream& operator<<(std::ostream& out, const Site& site);
