/*
 * Holds the process-wide sites configuration, read from a line-based text file. readFrom clears
 * everything, then turns each line into a project site, a release site or an interrogation site
 * with its ranges, exceptions and detectors, and finally rebuilds the three hash indexes that the
 * find methods consult. While parsing it keeps three cursors: the current site, the current
 * interrogation site and the owner of the last range, so attribute, range and detector lines
 * attach to what came before them in the file. The objects are owned by the unique_ptr vectors,
 * and the indexes hold raw pointers into them. save writes the operator<< text.
 */
#include "config/SitesConfig.h"

#include "config/InputFile.h"
#include "config/LineReader.h"
#include "config/TextHelpers.h"

#include <QFile>
#include <QSaveFile>

#include <fstream>
#include <ostream>
#include <sstream>

SitesConfig::SitesConfig() = default;
SitesConfig::~SitesConfig() = default;

// A function-local static is built on the first call, and the language makes that initialisation
// thread-safe.
SitesConfig& SitesConfig::instance() {
    static SitesConfig config;
    return config;
}

const ObsSite* SitesConfig::findObsSite(const std::string& code) const {
    if (code.empty())
        return nullptr;
    const auto it = obsIndex_.find(code);
    return it == obsIndex_.end() ? nullptr : it->second;
}

const DetectorSpec* SitesConfig::findDetector(const std::string& siteCode, const std::string& coil,
                                              double time) const {
    const ObsSite* site = findObsSite(siteCode);
    // ObsSite::findDetector picks the detector by coil and time; an empty or unknown site code
    // gives null without calling it.
    return site ? site->findDetector(coil, time) : nullptr;
}

// Only an exact byte-for-byte key matches, with no trimming or case folding; because names are
// indexed too, a full site name works as well as a code.
const Site* SitesConfig::findSite(const std::string& text, bool /*filtered*/) const {
    const auto it = siteIndex_.find(text);
    return it == siteIndex_.end() ? nullptr : it->second;
}

const Site* SitesConfig::findReleaseSite(const std::string& text) const {
    const auto it = releaseIndex_.find(text);
    return it == releaseIndex_.end() ? nullptr : it->second;
}

// readFrom gives each site its position in sites_ as its index, so sites_[i] is normally the
// answer; the scan covers a list whose positions and indexes differ. Release sites are never
// searched here.
const Site* SitesConfig::siteByIndex(int i) const {
    if (i >= 0 && i < static_cast<int>(sites_.size()) && sites_[i]->index == i)
        return sites_[i].get();
    for (const auto& site : sites_)
        if (site->index == i)
            return site.get();
    return nullptr;
}

void SitesConfig::clear() {
    siteIndex_.clear();
    releaseIndex_.clear();
    obsIndex_.clear();
    sites_.clear();
    releaseSites_.clear();
    obsSites_.clear();
    configDate_ = "??";
}

void SitesConfig::rebuildIndex() {
    // emplace keeps the first entry of a key: the first site in file order wins, whether
    // it matches by code, name or listed code.
    const auto indexSites = [](const std::vector<std::unique_ptr<const Site>>& list,
                               std::unordered_map<std::string, const Site*>& index) {
        index.clear();
        for (const auto& site : list) {
            // Example: if site A has code "X" and a later site B has name "X", findSite("X")
            // returns A.
            index.emplace(site->code, site.get());
            index.emplace(site->name, site.get());
            for (const std::string& code : site->codes)
                index.emplace(code, site.get());
        }
    };
    indexSites(sites_, siteIndex_);
    // Release sites get their own index, so a code used by both a project site and a release site
    // resolves separately in findSite and findReleaseSite.
    indexSites(releaseSites_, releaseIndex_);
    // Interrogation sites are indexed by code only.
    obsIndex_.clear();
    for (const auto& site : obsSites_)
        obsIndex_.emplace(site->code, site.get());
}

bool SitesConfig::load(const QString& path) {
    // encodeName converts the path to the local 8-bit file-name encoding that std::ifstream
    // expects.
    const QByteArray name = QFile::encodeName(path);
    std::ifstream in;
    if (!openInputFile(in, std::string(name.constData(), static_cast<std::size_t>(name.size())))) {
        clear();
        return false;
    }
    readFrom(in);
    // A file that cannot be read to its end is one that cannot be read: half a
    // configuration would answer look-ups wrongly.
    if (in.bad()) {
        clear();
        return false;
    }
    return true;
}

// The text is split on any of '{', ':' and '}', and each field is trimmed; fields past the fifth
// are ignored and missing ones leave the spec unchanged. Example: "H: A : 3 : main : 01 02" gives
// type 'H', stage 'A', number 3, name "main" and coils "01" and "02". tokenize drops empty fields,
// so in "H::3" the "3" moves into the stage position.
void SitesConfig::parseDetectorLine(DetectorSpec& spec, const std::string& text) {
    const std::vector<std::string> parts = tokenize(text, "{:}");
    for (std::size_t i = 0; i < parts.size() && i < 5; ++i) {
        const std::string part = trim(parts[i]);
        switch (i) {
        case 0:
            // charFromString takes the first non-blank character, or '\0' when there is none.
            spec.setType(charFromString(part));
            break;
        case 1:
            spec.setStage(charFromString(part));
            break;
        case 2:
            // toInt gives 0 for text without a number.
            spec.number = toInt(part);
            break;
        case 3:
            spec.name = part;
            break;
        default:
            for (const std::string& coil : tokenize(part, " \t"))
                spec.addCoil(coil);
            break;
        }
    }
}

// The first blank-separated token of each line is its key; lines with an unknown key are ignored.
void SitesConfig::readFrom(std::istream& in) {
    clear();
    Site* site = nullptr;          // the last project or release site read
    ObsSite* obsSite = nullptr;    // the last interrogation site read
    // ranges.back() needs a range to exist. Keeping the owner of the last range read, rather than
    // the current interrogation site, guarantees that, even after a "code:" line that has no range
    // yet.
    ObsSite* rangeOwner = nullptr; // owner of the last range read: its last range

    LineReader lines(in);
    std::string_view view;
    std::string line;
    while (lines.next(view)) {
        if (lines.overlong())
            continue; // no line of a sites configuration is that long: a malformed line
        line.assign(view.data(), view.size());
        // Without this, a CRLF file would leave '\r' on the last token, so "code: ABC" would be
        // read as "ABC\r".
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A '#' anywhere ends the line, so no value can contain '#'.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        const std::vector<std::string> tokens = tokenize(line, " \t");
        if (tokens.empty())
            continue;
        const std::string& key = tokens[0];
        const std::size_t args = tokens.size() - 1;
        // With no arguments, first refers to the key, so the reference is always valid; each
        // branch that uses it checks args first.
        const std::string& first = args > 0 ? tokens[1] : key;

        if (key == "configDate:") {
            if (args >= 1)
                configDate_ = first;
        } else if (key == "sourceDate:") {
            if (args >= 1)
                sourceDate_ = first;
        } else if (key == "site:" || key == "relsite:") {
            if (args < 1)
                continue;
            const bool release = key == "relsite:";
            auto& list = release ? releaseSites_ : sites_;
            // The index is the position within the site's own list, so project sites and release
            // sites each count from 0.
            auto created = std::make_unique<Site>(first, static_cast<int>(list.size()), release);
            site = created.get();
            list.push_back(std::move(created));
        } else if (key == "code:") {
            if (args < 1)
                continue;
            auto created = std::make_unique<ObsSite>(first);
            obsSite = created.get();
            obsSites_.push_back(std::move(created));
        } else if (key == "range:") {
            // Range lines before any "code:" line are dropped; tokens after the second argument
            // are ignored.
            if (args < 2 || !obsSite)
                continue;
            obsSite->addRange(DetectorRange(tokens[1], tokens[2]));
            rangeOwner = obsSite;
        } else if (key == "exception:") {
            // The detector definition of an exception runs from the first '{' to the end of the
            // line.
            const std::size_t brace = line.find('{');
            if (args < 2 || !obsSite || brace == std::string::npos)
                continue;
            DetectorSpec spec;
            parseDetectorLine(spec, line.substr(brace));
            obsSite->addException(DetectorException(tokens[1], tokens[2], spec));
        } else if (key == "H:" || key == "R:" || key == "S:" || key == "T:" || key == "B:" ||
                   key == "U:") {
            if (!rangeOwner)
                continue;
            DetectorSpec spec;
            // The whole line is parsed, key included, so the key's letter becomes the detector
            // type: "H:" yields field 0 "H".
            parseDetectorLine(spec, line);
            rangeOwner->ranges.back().addDetector(spec);
        } else if (site) {
            // Attribute lines of the current site.
            if (key == "name:") {
                // Joining the tokens collapses runs of blanks in a name to one space; a "name:"
                // line with no words sets an empty name.
                site->setName(
                    join(std::vector<std::string>(tokens.begin() + 1, tokens.end()), " "));
            } else if (key == "stage:") {
                // Repeated "stage:" and "codes:" lines add to the values already read.
                for (std::size_t i = 1; i < tokens.size(); ++i)
                    site->addStage(tokens[i]);
            } else if (key == "codes:") {
                for (std::size_t i = 1; i < tokens.size(); ++i)
                    site->addCode(tokens[i]);
            } else if (args < 1) {
                continue;
            } else if (key == "shortName:") {
                site->setShortName(first);
            } else if (key == "riverk:") {
                // Example: "234-12" gives "234" and "12", and "234" gives "234" and an empty
                // second part. Since tokens are never empty, "-12" gives "12" as the first part.
                const std::vector<std::string> parts = tokenize(first, "-");
                if (parts.empty())
                    continue; // only minus signs: no river kilometre
                site->setRiverKm(parts[0], parts.size() > 1 ? parts[1] : std::string());
            } else if (key == "type:") {
                site->setType(first);
            } else if (key == "huc:") {
                site->setHuc(first);
            } else if (key == "indicator:") {
                site->setIndicator(first);
            }
        }
    }
    // Between the clear at the start and this call, the indexes are empty, so any look-up during
    // reading finds nothing.
    rebuildIndex();
}

bool SitesConfig::save(const QString& path) {
    lastError_.clear();
    std::ostringstream text;
    // The whole text is built in memory first and then written in one call; a short write or a
    // failed commit discards the temporary file.
    text << *this;
    const std::string bytes = text.str();

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        lastError_ = QStringLiteral("Unable to write %1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.commit()) {
        lastError_ = QStringLiteral("Unable to write %1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const SitesConfig& config) {
    // The section headings are comment lines, which readFrom skips. Each list is written in its
    // own order, so reading the text back gives every site the same index.
    out << "#\n# Site Configuration\n#\n\n";
    out << "configDate: " << config.configDate() << '\n';
    out << "sourceDate: " << config.sourceDate() << "\n\n";

    out << "#\n# Obervation Site Configuration\n#\n\n";
    for (const auto& site : config.obsSites())
        out << *site << '\n';

    out << "#\n# Project Configuration\n#\n\n";
    for (const auto& site : config.sites())
        out << *site << '\n';

    out << "#\n# Release sites\n#\n\n";
    for (const auto& site : config.releaseSites())
        out << *site << '\n';
    return out;
}
