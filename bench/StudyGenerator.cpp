/*
 * Writes a synthetic study into a folder: a sites configuration, a run configuration and, for each
 * run, a tagging file and an interrogation file. It also writes a truth file holding each fish's
 * expected capture-history row. write makes the data and output folders, then calls the three
 * writers in order, stopping at the first failure with its message left in error. Every random
 * draw comes from one SplitMix64 seeded once, so the same arguments give the same bytes.
 * hitsPerVisit sets the coil hits per detected visit from the site parameters so that the row
 * count meets the target on average.
 */
#include "bench/StudyGenerator.h"

#include "config/DateTime.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <sstream>
#include <vector>

// The per-site parameters, in the order the fish meet the sites, are three chances: surviving to
// the site, being detected there while alive, and being removed there for sampling once detected
// at a design with sample coils. The last site's sampling is 0, and its design has no sample coils
// either.
const char* const StudyGenerator::siteCodes[siteCount] = {"uk", "pf", "mr", "es"};
const double StudyGenerator::survival[siteCount] = {0.82, 0.91, 0.87, 0.78};
const double StudyGenerator::detection[siteCount] = {0.42, 0.35, 0.47, 0.25};
const double StudyGenerator::sampling[siteCount] = {0.03, 0.03, 0.03, 0.0};

const char* const StudyGenerator::runName = "spring11";
const char* const StudyGenerator::sitesConfigName = "sites_config.txt";
const char* const StudyGenerator::runConfigName = "study.zdc";
const char* const StudyGenerator::truthName = "truth.txt";
// The coil written on the duplicated rows when unknownCoilRows is set; it is not among the coils
// listed in sitesConfigText.
const char* const StudyGenerator::unknownCoil = "99";

namespace {

// An interrogation site as the fish meet it: the coils of its river-return detector and of
// its sample detector (none at the estuary array, which cannot hold a fish).
struct ObsDesign {
    const char* code;
    std::vector<const char*> returnCoils;
    std::vector<const char*> sampleCoils;
};

// The interrogation site a fish meets at each project site; at the second site a share of
// the fish pass the spillway array instead of the bypass.
const ObsDesign bypass[StudyGenerator::siteCount] = {
    {"UKJ", {"01", "02", "03", "04"}, {"0A", "0B"}},
    {"PFJ", {"01", "02", "03", "04"}, {"0A"}},
    {"MRJ", {"01", "02", "03", "04"}, {"0A", "0B"}},
    {"ESX", {"21", "22", "23"}, {}},
};
// The spillway design has no sample coils, so a fish sent there can never be sampled.
const ObsDesign spillway = {"PFS", {"11", "12"}, {}};
const int spillwaySite = 1;
// At site index 1, this share of the detected fish is placed at the spillway design instead of the
// bypass.
const double spillwayShare = 0.3;

const char* const tagPrefix = "3D9.1BF";
const char* const releaseSite = "KESTRL";
const int releaseYear = 2011, releaseMonth = 4, releaseDay = 12;
const int releaseDays = 4;
// The first run's releases spread over releaseDays days from the release date, and each later run
// starts daysBetweenRuns days after the one before.
const int daysBetweenRuns = 7;
// Seconds in a day. Every time in the study is a whole number of seconds, counted from the epoch
// that daysFromCivil takes as day 0.
const long long day = 86400;

// Days from 1970-01-01 to a calendar date (proleptic Gregorian), and back.
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Counting the year from March puts February, and with it the leap day, last. Day of year then
    // follows from the month as (153*m' + 2)/5 with m' = 0 for March. For example, 1 March is day
    // 0 and 1 January is day 306.
    y -= m <= 2;
    // era is the 400-year cycle, rounded down so that negative years fall into the earlier cycle.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // A 400-year cycle has 146097 days; subtracting 719468 makes the epoch day 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Reverses daysFromCivil: it splits the day count into an era, a day of the era and a year of the
// era, using the 4-, 100- and 400-year leap corrections. It then maps the March-based day of year
// back to a month and a day.
void civilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the next calendar year in the March-based count.
    y += m <= 2;
}

// Writes the decimal text through to_chars, which ignores the locale, left-padded with zeros up to
// width; for example, 7 with width 2 gives 07.
void appendNumber(std::string& out, long long value, int width = 0) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    const auto length = static_cast<int>(result.ptr - digits);
    for (int i = length; i < width; ++i)
        out += '0';
    out.append(digits, result.ptr);
}

// Writes the shortest decimal text that reads back as the same double, for example 0.82.
void appendNumber(std::string& out, double value) {
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// "yyyy-MM-dd hh:mm:ss" of a time in seconds since 1970-01-01 00:00:00.
void appendTime(std::string& out, long long seconds) {
    long long y;
    unsigned m, d;
    // For example, 86400*15076 + 3723 seconds gives day 15076 and a time of 01:02:03.
    civilFromDays(seconds / day, y, m, d);
    const long long s = seconds % day;
    appendNumber(out, y, 4);
    out += '-';
    appendNumber(out, m, 2);
    out += '-';
    appendNumber(out, d, 2);
    out += ' ';
    appendNumber(out, s / 3600, 2);
    out += ':';
    appendNumber(out, s / 60 % 60, 2);
    out += ':';
    appendNumber(out, s % 60, 2);
}

// Writes exactly width upper-case hex digits, lowest digit last; for example, 0x1A with width 7
// gives 000001A.
void appendHex(std::string& out, unsigned long long value, int width) {
    static const char hex[] = "0123456789ABCDEF";
    char digits[16];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = hex[value & 15];
        value >>= 4;
    }
    out.append(digits, static_cast<std::size_t>(width));
}

// A file written through a large buffer; the study files run to hundreds of megabytes.
class BufferedFile {
public:
    // The file opens for binary writing here. A failed open leaves file null, which isOpen reports
    // and which the caller checks before writing.
    explicit BufferedFile(const QString& path)
        : file(std::fopen(QFile::encodeName(path).constData(), "wb")) {
        // Reserving the capacity plus a line's worth means the buffer rarely grows before lineDone
        // writes it out.
        text.reserve(capacity + 256);
    }
    ~BufferedFile() {
        if (file)
            std::fclose(file);
    }
    bool isOpen() const { return file != nullptr; }
    std::string& buffer() { return text; }
    // Callers append a whole line to buffer() and then call lineDone. The buffer goes to the file
    // only at a line end, once it holds at least the capacity.
    void lineDone() {
        if (text.size() >= capacity)
            flush();
    }
    // Reports failure when any earlier write fell short or fclose failed. The destructor closes
    // without reporting, so only close tells of errors.
    bool close() {
        flush();
        const bool closed = std::fclose(file) == 0;
        file = nullptr;
        return closed && good;
    }

private:
    void flush() {
        // A short write is recorded in good and reported at close; the text is dropped either way.
        if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size())
            good = false;
        text.clear();
    }

    static constexpr std::size_t capacity = 1 << 20;
    std::FILE* file;
    std::string text;
    bool good = true;
};

} // namespace

// runs is clamped to the range from 1 to maxRuns, so for example 0 becomes 1.
StudyGenerator::StudyGenerator(long long fish, long long rows, std::uint64_t seed, TagOrder order,
                               int runs, bool combine)
    : fishCount(fish), targetRows(rows), seed(seed), tagOrder(order),
      runCount(std::clamp(runs, 1, maxRuns)), combined(combine) {}

// A single run keeps runName as it is. With more runs, a one-based index is appended with zero
// padding: two digits, three past 99 runs, four past 999. For example, index 4 of 12 runs gives
// runName_05.
std::string StudyGenerator::runNameOf(int index, int runs) {
    std::string name = runName;
    if (runs > 1) {
        name += '_';
        appendNumber(name, index + 1, runs > 999 ? 4 : runs > 99 ? 3 : 2);
    }
    return name;
}

// The sites configuration as text. writeSitesConfig parses it and checks that it places every
// design the fish use before saving it.
std::string StudyGenerator::sitesConfigText() {
    return "configDate: 2011-03-01\n"
           "sourceDate: 2011-02-15\n"
           "\n"
           "code: UKJ\n"
           "{\n"
           "  range: 01-Jan-05 28-Feb-10\n"
           "  {\n"
           "    R: J : 1 : BYPASS : 01 02\n"
           "  }\n"
           "  range: 01-Mar-10 Present\n"
           "  {\n"
           "    R: J : 1 : BYPASS : 01 02 03 04\n"
           "    S: J : 2 : SAMPLE : 0A 0B\n"
           "  }\n"
           "  exception: 02-May-09+06:00:00 04-May-09+18:00:00 { S: J : 2 : SAMPLE ALL : 01 02 }\n"
           "}\n"
           "code: PFJ\n"
           "{\n"
           "  range: 01-Mar-10 Present\n"
           "  {\n"
           "    R: J : 1 : BYPASS : 01 02 03 04\n"
           "    S: J : 2 : SAMPLE : 0A\n"
           "  }\n"
           "}\n"
           "code: PFS\n"
           "{\n"
           "  range: 01-Mar-10 Present\n"
           "  {\n"
           "    R: J : 1 : SPILLWAY : 11 12\n"
           "  }\n"
           "}\n"
           "code: MRJ\n"
           "{\n"
           "  range: 01-Mar-10 Present\n"
           "  {\n"
           "    R: J : 1 : BYPASS : 01 02 03 04\n"
           "    S: J : 2 : SAMPLE : 0A 0B\n"
           "  }\n"
           "}\n"
           "code: ESX\n"
           "{\n"
           "  range: 01-Mar-10 Present\n"
           "  {\n"
           "    R: J : 1 : TRAWL : 21 22 23\n"
           "  }\n"
           "}\n"
           "\n"
           "site: uk\n"
           "{\n"
           "  name: Upper Kettle Dam\n"
           "  shortName: UKD\n"
           "  riverk: 598\n"
           "  type: dam\n"
           "  stage: juvenile adult\n"
           "  codes: UKJ\n"
           "}\n"
           "site: pf\n"
           "{\n"
           "  name: Pine Falls Dam\n"
           "  shortName: PFD\n"
           "  riverk: 521\n"
           "  type: dam\n"
           "  stage: juvenile adult\n"
           "  codes: PFJ PFS\n"
           "}\n"
           "site: mr\n"
           "{\n"
           "  name: Marrow Dam\n"
           "  shortName: MRD\n"
           "  riverk: 433\n"
           "  type: dam\n"
           "  stage: juvenile adult\n"
           "  codes: MRJ\n"
           "}\n"
           "site: es\n"
           "{\n"
           "  name: Estuary Towed Array\n"
           "  shortName: EST\n"
           "  riverk: 75\n"
           "  type: trawl\n"
           "  stage: juvenile\n"
           "  codes: ESX\n"
           "}\n"
           "\n"
           "relsite: KESTRL\n"
           "{\n"
           "  name: Kestrel Creek Acclimation Pond\n"
           "  shortName: KESTRL\n"
           "  riverk: 651.040\n"
           "  type: pond\n"
           "}\n";
}

bool StudyGenerator::write(const QString& folder) {
    error.clear();
    // The counters and error are reset first, so each call reports on its own study only.
    rowCount = detectedCount = sampledCount = 0;
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("data")) || !dir.mkpath(QStringLiteral("output"))) {
        error = QStringLiteral("Unable to make the folders of %1").arg(folder);
        return false;
    }
    return writeSitesConfig(dir.filePath(QString::fromLatin1(sitesConfigName))) &&
           writeRunConfig(dir.filePath(QString::fromLatin1(runConfigName))) &&
           writeFishFiles(dir.filePath(QStringLiteral("data")),
                          dir.filePath(QString::fromLatin1(truthName)));
}

bool StudyGenerator::writeSitesConfig(const QString& path) {
    // Through the program's own reader and writer, so the file is one it reads back as
    // designed; the look-ups the fish depend on are checked before it is written.
    SitesConfig config;
    std::istringstream text(sitesConfigText());
    config.readFrom(text);
    // Detectors are looked up at one time during the study, because the configuration lists coils
    // by date range.
    const double studyTime = julianDateTime(releaseYear, 5, 1, 12, 0, 0);
    std::vector<const ObsDesign*> designs;
    for (const ObsDesign& design : bypass)
        designs.push_back(&design);
    designs.push_back(&spillway);
    for (const ObsDesign* design : designs) {
        const Site* site = config.findSite(design->code);
        // A design passes only when its site is found, each return coil is an R detector and each
        // sample coil is an S detector at that time.
        bool known = site != nullptr;
        for (const char* coil : design->returnCoils) {
            const DetectorSpec* spec = config.findDetector(design->code, coil, studyTime);
            known = known && spec && spec->type == EventType::R;
        }
        for (const char* coil : design->sampleCoils) {
            const DetectorSpec* spec = config.findDetector(design->code, coil, studyTime);
            known = known && spec && spec->type == EventType::S;
        }
        if (!known) {
            error = QStringLiteral("The sites configuration does not place interrogation site %1")
                        .arg(QString::fromLatin1(design->code));
            return false;
        }
    }
    if (!config.save(path)) {
        error = config.lastError();
        return false;
    }
    return true;
}

bool StudyGenerator::writeRunConfig(const QString& path) {
    // Starts from a fresh settings object with its keys and defaults. The runs table and the
    // history fields are then emptied and refilled rather than added to.
    ZandorSettings settings;
    settings.registerKeys();
    settings.setFixedDefaults();
    settings.setDefaults(true);

    settings.remove(ZandorSettings::RunsTable);
    for (int r = 0; r < runCount; ++r) {
        const std::string run = runNameOf(r, runCount);
        // Each run adds five values: its name, its .tag and .obs file names, and two none entries.
        // The file names match those that writeFishFiles creates in the data folder.
        for (const std::string& value :
             {run, run + ".tag", run + ".obs", std::string("none"), std::string("none")})
            settings.add(ZandorSettings::RunsTable, value);
    }
    if (combined)
        settings.setBool(ZandorSettings::GroupRuns, true);
    settings.remove(ZandorSettings::HistField);
    for (const char* code : siteCodes)
        settings.add(ZandorSettings::HistField, code);
    settings.setInt(ZandorSettings::NumMainSites, siteCount);
    settings.set(ZandorSettings::OutputFormat, "DRAVO2");
    settings.setBool(ZandorSettings::LengthCovSwitch, true);
    settings.set(ZandorSettings::DataDir, "data");
    settings.set(ZandorSettings::OutputDir, "output");
    if (unknownCoilRows)
        settings.setBool(ZandorSettings::Warnings, true);

    const QByteArray file = QFile::encodeName(path);
    if (!settings.writeFile(std::string(file.constData(), static_cast<std::size_t>(file.size())))) {
        error = QString::fromLatin1(settings.lastError.c_str());
        return false;
    }
    return true;
}

// Works back from the target row count to the mean coil hits per detected visit. It follows one
// expected fish down the sites: alive is scaled by survival, seen is alive times detection, and
// each sampled fish adds 1.5 sample rows (1 or 2) and leaves the river. With no fish it returns 1
// and skips the division.
double StudyGenerator::hitsPerVisit() const {
    if (fishCount <= 0)
        return 1;
    // Expected detected visits and sample rows per fish.
    double alive = 1, visits = 0, sampleRows = 0;
    for (int j = 0; j < siteCount; ++j) {
        alive *= survival[j];
        const double seen = alive * detection[j];
        const double bypassShare = j == spillwaySite ? 1 - spillwayShare : 1;
        const double sampled = bypass[j].sampleCoils.empty() ? 0 : seen * bypassShare * sampling[j];
        visits += seen;
        sampleRows += sampled * 1.5;
        alive -= sampled;
    }
    // Half the rows are the copies on the unknown coil.
    const double rows = unknownCoilRows ? double(targetRows) / 2 : double(targetRows);
    // With the default parameters, visits come to about 1.0237 and sampleRows to about 0.0371. So
    // 1000 fish and 10000 rows give (10 - 0.0371) / 1.0237, about 9.73. The result is clamped to
    // the range from 1 to 100.
    const double hits = (rows / double(fishCount) - sampleRows) / visits;
    return hits < 1 ? 1 : hits > 100 ? 100 : hits;
}

// Records, as comment lines, the command line that reproduces the study and the per-site
// parameters. --runs, --combine and --unknown-coil appear only when set.
void StudyGenerator::writeTruthHeader(std::string& t) const {
    t += "# Truth of the study written by zandor-bench generate --fish ";
    appendNumber(t, fishCount);
    t += " --rows ";
    appendNumber(t, targetRows);
    t += " --seed ";
    t += std::to_string(seed);
    t += tagOrder == TagOrder::Release ? " --tag-order release" : " --tag-order tagid";
    if (runCount > 1) {
        t += " --runs ";
        appendNumber(t, static_cast<long long>(runCount));
    }
    if (combined)
        t += " --combine";
    if (unknownCoilRows)
        t += " --unknown-coil";
    t += "\n# Each row is a fish's capture-history row as the run writes it: the tag id, the\n"
         "# release occasion 1, one code per site (0 not detected, 1 detected and returned to\n"
         "# the river, 2 detected and removed there), then the length covariate.\n# sites:";
    for (const char* code : siteCodes)
        (t += ' ') += code;
    const std::pair<const char*, const double*> parameters[] = {
        {"survival", survival}, {"detection", detection}, {"sampling", sampling}};
    for (const auto& [label, values] : parameters) {
        (t += "\n# ") += label;
        t += ':';
        for (int j = 0; j < siteCount; ++j)
            appendNumber(t += ' ', values[j]);
    }
    t += '\n';
}

bool StudyGenerator::writeFishFiles(const QString& dataFolder, const QString& truthPath) {
    BufferedFile truth(truthPath);
    if (!truth.isOpen()) {
        error = QStringLiteral("Unable to write the files of %1").arg(dataFolder);
        return false;
    }
    std::string& t = truth.buffer();
    writeTruthHeader(t);

    // Coil hits per detected visit: 1 plus a binomial count with the wanted mean.
    const double extraHits = hitsPerVisit() - 1;
    int trials = 0;
    while (trials < extraHits * 2)
        ++trials;
    const double hitChance = trials > 0 ? extraHits / trials : 0;

    // One sequence for every run, so that the first run of a study is the same whatever
    // the number of runs; tag ids go on rising from run to run.
    SplitMix64 random(seed);
    // The first tag number is drawn from the range 0x1000000 to 0x1FFFFFF, and each fish then adds
    // 1 to 3, so the tag numbers rise strictly across fish and across runs.
    unsigned long long tagNumber = 0x1000000 + random.below(0x1000000);
    for (int r = 0; r < runCount; ++r) {
        const std::string run = runNameOf(r, runCount);
        const QString base = dataFolder + QLatin1Char('/') + QString::fromLatin1(run.c_str());
        BufferedFile tags(base + QStringLiteral(".tag"));
        BufferedFile obs(base + QStringLiteral(".obs"));
        if (!tags.isOpen() || !obs.isOpen()) {
            error = QStringLiteral("Unable to write the files of %1").arg(dataFolder);
            return false;
        }
        if (runCount > 1)
            (t += "# run: ") += run + '\n';

        tags.buffer() += "Tag Code,Release Date,Release Site,Species,Run,Rear Type,Length\n";
        obs.buffer() += "Tag Code,Obs Site,Obs Time,Coil\n";
        // In release order the tagging rows wait here, with their release times, for the
        // sort by time (ties keep the order of tag id).
        std::string tagRows;
        std::vector<std::pair<long long, std::size_t>> releases; // time, start in tagRows
        const bool byRelease = tagOrder == TagOrder::Release;
        if (byRelease)
            releases.reserve(static_cast<std::size_t>(std::max(fishCount, 0LL)));

        const long long firstDay =
            daysFromCivil(releaseYear, releaseMonth, releaseDay) + r * daysBetweenRuns;
        for (long long f = 0; f < fishCount; ++f) {
            tagNumber += 1 + random.below(3);
            std::string tag = tagPrefix;
            appendHex(tag, tagNumber, 7);

            // The release falls on a random day within the run's window, at a second from 08:00:00
            // to 16:59:59.
            const long long release = (firstDay + random.between(0, releaseDays - 1)) * day +
                                      random.between(8 * 3600, 17 * 3600 - 1);
            // Length is 70 plus two uniform draws from 0 to 55, so it lies from 70 to 180 and
            // peaks near 125.
            const long long length = 70 + random.between(0, 55) + random.between(0, 55);

            if (byRelease)
                releases.emplace_back(release, tagRows.size());
            std::string& tagRow = byRelease ? tagRows : tags.buffer();
            tagRow += tag;
            tagRow += ',';
            appendTime(tagRow, release);
            ((tagRow += ',') += releaseSite) += ",1,1,H,";
            appendNumber(tagRow, length);
            tagRow += '\n';
            if (!byRelease)
                tags.lineDone();

            // Each site's truth code; a site the fish never reached, or passed without being
            // detected, keeps '0'.
            char codes[siteCount] = {'0', '0', '0', '0'};
            long long time = release;
            bool seen = false;
            for (int j = 0; j < siteCount; ++j) {
                // Travel to the site: days, as a sum of two uniform spans.
                time += (2 + j % 2) * day + random.between(0, 3 * day) + random.between(0, 3 * day);
                // A death ends the fish's history, while an undetected live fish travels on with
                // code 0 at that site.
                if (!random.chance(survival[j]))
                    break;
                if (!random.chance(detection[j]))
                    continue;
                seen = true;
                const ObsDesign& site =
                    j == spillwaySite && random.chance(spillwayShare) ? spillway : bypass[j];
                int hits = 1;
                for (int i = 0; i < trials; ++i)
                    hits += random.chance(hitChance) ? 1 : 0;
                const bool sampled = !site.sampleCoils.empty() && random.chance(sampling[j]);
                const int sampleHits = sampled ? 1 + int(random.below(2)) : 0;
                long long hitTime = time;
                // Hits go out in time order, each 2 to 40 seconds after the one before. The first
                // hits rows use return coils and any sample hits after them use sample coils, each
                // coil picked uniformly.
                for (int h = 0; h < hits + sampleHits; ++h) {
                    const auto& coils = h < hits ? site.returnCoils : site.sampleCoils;
                    std::string& row = obs.buffer();
                    const std::size_t start = row.size();
                    ((row += tag) += ',') += site.code;
                    row += ',';
                    appendTime(row, hitTime);
                    row += ',';
                    const std::size_t coil = row.size();
                    row += coils[random.below(coils.size())];
                    row += '\n';
                    // Each row is followed by a copy with the same tag, site and time and
                    // unknownCoil in place of the coil, and both rows count toward rowCount.
                    if (unknownCoilRows) {
                        row.append(row, start, coil - start);
                        (row += unknownCoil) += '\n';
                        ++rowCount;
                    }
                    obs.lineDone();
                    ++rowCount;
                    hitTime += random.between(2, 40);
                }
                // A sampled fish is removed with code 2 and followed no further, so the later
                // sites keep 0.
                if (sampled) {
                    codes[j] = '2';
                    ++sampledCount;
                    break;
                }
                codes[j] = '1';
            }
            // detectedCount counts fish seen at one site or more, not visits.
            detectedCount += seen ? 1 : 0;

            (t += tag) += " 1";
            for (char code : codes)
                (t += ' ') += code;
            t += ' ';
            appendNumber(t, length);
            t += '\n';
            truth.lineDone();
        }

        // The buffered rows are stable-sorted by release time and copied one at a time, each from
        // its start offset through its newline.
        if (byRelease) {
            std::stable_sort(releases.begin(), releases.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& release : releases) {
                const std::size_t end = tagRows.find('\n', release.second) + 1;
                tags.buffer().append(tagRows, release.second, end - release.second);
                tags.lineDone();
            }
        }
        // Both of a run's files are closed before the next run opens its own, and close reports
        // any write that fell short.
        if (!tags.close() || !obs.close()) {
            error = QStringLiteral("Unable to write the files of %1").arg(dataFolder);
            return false;
        }
    }

    // The truth file is shared by every run, so it is closed only after the last one.
    if (!truth.close()) {
        error = QStringLiteral("Unable to write the files of %1").arg(dataFolder);
        return false;
    }
    return true;
}
