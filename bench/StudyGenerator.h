#pragma once
// Writes a fictional PIT-tag study whose true survival and detection probabilities are
// known: one or more release groups of juvenile fish, released a week apart above four
// project sites down one river, detected on the coils of the sites' interrogation sites, a
// few sampled and removed on a sample detector. Besides the input files, the sites
// configuration and the run configuration it writes the truth: each fish's capture-history
// row as the engine should write it. The same arguments always give the same bytes.
//
// A tagging file is written as tagging stations write theirs, in the order the fish were
// released, or sorted by tag id; the interrogation file is always sorted by tag id. The
// two orders give the same fish, rows and truth: only the tagging file's order differs.
//
// With unknown-coil rows every interrogation row is followed by a copy of it on a coil that
// no interrogation site has, and the run configuration turns warnings on: the run then
// reports one "Unable to find detector" warning for every second row, and ignores those
// rows, so the truth stays that of the study of half the rows without them.
#include "bench/SplitMix64.h"

#include <QString>

#include <cstdint>
#include <string>

class StudyGenerator {
public:
    static constexpr int siteCount = 4;
    // Project-site codes, upstream to downstream; the history sites of the run.
    static const char* const siteCodes[siteCount];
    // True survival of reach i: release to site 1, then site i to site i + 1.
    static const double survival[siteCount];
    // True chance that a fish alive at site i is detected there.
    static const double detection[siteCount];
    // Chance that a fish detected in a site's juvenile bypass is sampled and removed there.
    static const double sampling[siteCount];

    enum class TagOrder { Release, TagId };
    static constexpr int maxRuns = 9999;

    // File names inside the study folder, and the run's name (of a study of one run).
    static const char* const runName;
    static const char* const sitesConfigName;
    static const char* const runConfigName;
    static const char* const truthName;

    // A study of `runs` release groups, each of `fish` tagged fish with about `rows`
    // interrogation rows; `combine` has the run configuration process them in one pass.
    StudyGenerator(long long fish, long long rows, std::uint64_t seed,
                   TagOrder order = TagOrder::Release, int runs = 1, bool combine = false);

    // The name of run `index` (0-based) of a study of `runs` runs: runName for a single run,
    // else runName, "_" and the number from 01, of as many digits as the last one needs (at
    // least two).
    static std::string runNameOf(int index, int runs);

    // The coil of the unknown-coil rows.
    static const char* const unknownCoil;
    // Writes every interrogation row twice, the second time on the unknown coil; the rows
    // asked for include the copies.
    void setUnknownCoilRows(bool on) { unknownCoilRows = on; }

    // Writes the study into the folder (made when missing): sites configuration, run
    // configuration, data/<run>.tag and data/<run>.obs of each run, an empty output folder
    // and the truth. False with errorText() when a file cannot be written.
    bool write(const QString& folder);
    const QString& errorText() const { return error; }

    // What the last write produced, over all runs.
    long long rowsWritten() const { return rowCount; }
    long long fishDetected() const { return detectedCount; }
    long long fishSampled() const { return sampledCount; }

    // The text of the sites configuration as the generator designs it (before it goes
    // through the program's reader and writer).
    static std::string sitesConfigText();

private:
    bool writeSitesConfig(const QString& path);
    bool writeRunConfig(const QString& path);
    bool writeFishFiles(const QString& dataFolder, const QString& truthPath);
    void writeTruthHeader(std::string& text) const;
    // Mean coil hits per detected visit that makes the file come out at about `rows` rows.
    double hitsPerVisit() const;

    long long fishCount;
    long long targetRows;
    std::uint64_t seed;
    TagOrder tagOrder;
    int runCount;
    bool combined;
    bool unknownCoilRows = false;
    QString error;
    long long rowCount = 0;
    long long detectedCount = 0;
    long long sampledCount = 0;
};
