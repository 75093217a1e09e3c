#pragma once
// The sites configuration: the project sites of the river system with their river
// kilometres, the release sites, and the interrogation sites with their detectors over
// time. One process-wide object, filled from the sites-configuration text file.
//
// The look-ups run once per detection over large files, so they go through hash indexes
// built after every read; each index keeps the first object in file order for its key.
// Everything a look-up returns stays valid until the next clear or read.
#include "config/DetectorException.h"
#include "config/DetectorRange.h"
#include "config/DetectorSpec.h"
#include "config/ObsSite.h"
#include "config/Site.h"

#include <QString>

#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class SitesConfig {
public:
    SitesConfig();
    ~SitesConfig();
    SitesConfig(const SitesConfig&) = delete;
    SitesConfig& operator=(const SitesConfig&) = delete;

    static SitesConfig& instance();

    // Read-only: the indexes hold what the objects held when they were read.
    const std::vector<std::unique_ptr<const Site>>& sites() const { return sites_; }
    const std::vector<std::unique_ptr<const Site>>& releaseSites() const { return releaseSites_; }
    const std::vector<std::unique_ptr<const ObsSite>>& obsSites() const { return obsSites_; }
    const std::string& configDate() const { return configDate_; } // "??" when none given
    const std::string& sourceDate() const { return sourceDate_; }

    // The first interrogation site with exactly this code; null for "" or an unknown code.
    const ObsSite* findObsSite(const std::string& code) const;
    // The detector of a detection: interrogation-site code, coil text, Julian date-time.
    const DetectorSpec* findDetector(const std::string& siteCode, const std::string& coil,
                                     double time) const;
    // The first project site whose code, name or one of whose listed codes is the text.
    // `filtered` has no effect.
    const Site* findSite(const std::string& text, bool filtered = false) const;
    // The same among the release sites.
    const Site* findReleaseSite(const std::string& text) const;
    // The first project site whose index is i.
    const Site* siteByIndex(int i) const;

    // Empties the three lists and sets configDate to "??"; sourceDate stays.
    void clear();

    // Reads the file into the configuration; a file that does not open leaves it empty
    // (false). A read that stops early keeps what was read.
    bool load(const QString& path);
    // Clears, then reads the sites-configuration text to the end of the stream. Malformed
    // lines are skipped without a message.
    void readFrom(std::istream& in);
    // Writes the configuration text to a temporary file renamed over the file at the end;
    // false, with lastError(), when that fails (the old file then stays as it was).
    bool save(const QString& path);
    const QString& lastError() const { return lastError_; }

    // Fills a definition from a detector line: type : stage : number : name : coils.
    static void parseDetectorLine(DetectorSpec& spec, const std::string& text);

private:
    void rebuildIndex();

    std::vector<std::unique_ptr<const Site>> sites_;
    std::vector<std::unique_ptr<const Site>> releaseSites_;
    std::vector<std::unique_ptr<const ObsSite>> obsSites_;
    std::string configDate_ = "??";
    std::string sourceDate_;

    std::unordered_map<std::string, const Site*> siteIndex_;
    std::unordered_map<std::string, const Site*> releaseIndex_;
    std::unordered_map<std::string, const ObsSite*> obsIndex_;
    QString lastError_;
};

// The sites-configuration text; it reads back into the same configuration except for the
// times of range ends and detectors of type I, which the text cannot carry.
std::ostream& operator<<(std::ostream& out, const SitesConfig& config);
