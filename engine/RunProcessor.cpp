// The pass, the run data (tagging, mortality and recapture files) and the start of a fish.
#include "engine/RunProcessor.h"

#include "config/DateTime.h"
#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/LineReader.h"
#include "config/Site.h"
#include "config/SitesConfig.h"
#include "config/TextHelpers.h"
#include "engine/FishHistory.h"
#include "engine/HistorySiteList.h"
#include "engine/ReadAhead.h"
#include "engine/TagReadAhead.h"
#include "engine/TagTable.h"
#include "engine/ZDDravoOutput.h"
#include "engine/ZDErrors.h"
#include "engine/ZDErrorsOutput.h"
#include "engine/ZDOutputMaker.h"
#include "engine/ZDRecap.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

#include <sys/stat.h>

namespace {
// A release date of exactly 1970-01-01 00:00:00 stands for none in the tagging files.
double releaseDateOf(double recorded) {
    return recorded == DateTime::epoch().value() ? -1 : recorded;
}

// A filter passes "All", the letter 'A' (not given) and exactly its own text.
// The letter as its one-character text, compared without making that text: it runs for every
// row of the tagging file.
bool filterFails(const std::string& setting, char letter) {
    const bool ownText = setting.size() == 1 && setting[0] == letter;
    return setting != "All" && letter != 'A' && !ownText;
}

// Device and inode of the existing file at a path of setting text, through links; false when
// there is none.
bool identityOf(const std::string& path, std::pair<unsigned long long, unsigned long long>& id) {
    struct stat status {};
    if (::stat(nativeFileName(path).c_str(), &status) != 0)
        return false;
    id = {static_cast<unsigned long long>(status.st_dev),
          static_cast<unsigned long long>(status.st_ino)};
    return true;
}

// Texts as one number (FNV-1a over their bytes, each text ended by a NUL): a combined pass has
// tens of thousands of runs and paths, which need not be kept to be known again.
class Fingerprint {
public:
    void add(const std::string& text) {
        for (const char c : text)
            hash = (hash ^ static_cast<unsigned char>(c)) * prime;
        hash *= prime; // the NUL
    }
    std::uint64_t value() const { return hash; }

private:
    static constexpr std::uint64_t prime = 1099511628211ull;
    std::uint64_t hash = 14695981039346656037ull;
};

std::uint64_t fingerprintOf(const std::vector<std::string>& paths) {
    Fingerprint print;
    for (const std::string& path : paths)
        print.add(path);
    return print.value();
}

// Of the names of a run's input files.
std::uint64_t inputsFingerprintOf(const RunRecord& run) {
    Fingerprint print;
    for (const std::string* name : {&run.tagFile, &run.obsFile, &run.recapFile, &run.mortFile})
        print.add(*name);
    return print.value();
}

// Whether the file begins with a UTF-16 byte-order mark, in either byte order.
bool beginsWithUtf16Mark(const std::string& path) {
    std::ifstream file;
    char mark[2] = {};
    if (!openInputFile(file, nativeFileName(path)) || !file.read(mark, 2))
        return false;
    const bool littleEndian = mark[0] == '\xFF' && mark[1] == '\xFE';
    const bool bigEndian = mark[0] == '\xFE' && mark[1] == '\xFF';
    return littleEndian || bigEndian;
}
} // namespace

std::string readFailureText(const std::string& path, int lineNumber) {
    return "Unable to read file \"" + path + "\" at line " + toString(lineNumber) + ".";
}

std::string noReadableRowsText(const std::string& path) {
    const std::string text = "File \"" + path + "\" has no readable rows";
    if (beginsWithUtf16Mark(path))
        return text + ": it begins with a UTF-16 byte-order mark; save it as text with "
                      "commas instead.";
    return text + "; is it saved as text with commas?";
}

std::string outputOverInputText(const std::string& path) {
    return "Output file \"" + path + "\" is also an input file.";
}

RunProcessor::RunProcessor(ZDOutputMaker* sink)
    : sink(sink), outputs(sink), cancelFlag(&ownCancelFlag),
      runTable(std::make_unique<TagTable>()) {
    outputs.setPass(pass);
}

RunProcessor::~RunProcessor() = default;

void RunProcessor::setCancelFlag(std::atomic<char>* flag) {
    cancelFlag = flag ? flag : &ownCancelFlag;
}

bool RunProcessor::covariatesMissing() const {
    return pass.withCovariates && covariatesMissingFlag;
}

void RunProcessor::raiseCancel(const std::string& reason) {
    if (errorText.empty())
        errorText = reason;
    cancelFlag->store(1);
}

void RunProcessor::setPass(const PassSettings& passSettings) {
    pass = passSettings;
    outputs.setPass(pass);
    screen.emplace(pass);
}

void RunProcessor::cancelPass(const std::string& reason) {
    if (!reason.empty())
        raiseCancel(reason);
    outputs.discard();
}

void RunProcessor::cancelForInput(const char* kind, const std::string& path) {
    std::string reason = unreadableInputText(runInHand, kind, path);
    // Gone and back since: it still could not be opened when it was read.
    if (reason.empty())
        reason = "Unable to open file \"" + path + "\".";
    raiseCancel(reason);
}

std::vector<std::string> RunProcessor::outputPaths(const PassSettings& pass) {
    std::vector<std::string> paths = ZDPassOutputs::paths(pass);
    paths.push_back(pass.runInfo.path(pass.name));
    return paths;
}

void RunProcessor::setJobRuns(const std::string& dataDir, const std::vector<RunRecord>& jobRuns) {
    jobInputs = inputIdentities(dataDir, jobRuns);
    jobDataDir = dataDir;
    jobRunsGiven = true;
    passesChecked.clear();
    jobRunInputs.clear();
    for (const RunRecord& run : jobRuns)
        jobRunInputs.push_back(inputsFingerprintOf(run));
    std::sort(jobRunInputs.begin(), jobRunInputs.end());
}

std::vector<RunProcessor::FileIdentity>
RunProcessor::inputIdentities(const std::string& dataDir, const std::vector<RunRecord>& runs,
                              const std::vector<std::uint64_t>* known) {
    std::vector<FileIdentity> identities;
    FileIdentity identity;
    auto addInput = [&](const std::string& name, bool mayBeNone) {
        if (!(mayBeNone && name == "none") && identityOf(dataDir + "/" + name, identity))
            identities.push_back(identity);
    };
    for (const RunRecord& run : runs) {
        if (known && std::binary_search(known->begin(), known->end(), inputsFingerprintOf(run)))
            continue;
        addInput(run.tagFile, false);
        addInput(run.obsFile, false);
        addInput(run.recapFile, true);
        addInput(run.mortFile, true);
    }
    std::sort(identities.begin(), identities.end());
    return identities;
}

std::string RunProcessor::outputOverInput(const PassSettings& passToCheck) const {
    // The inputs of the job's runs in the job's folder were found by setJobRuns: a combined
    // pass of thousands of runs would look at each of them again.
    const bool jobFolder = jobRunsGiven && passToCheck.dataDir == jobDataDir;
    const std::vector<FileIdentity> own =
        inputIdentities(passToCheck.dataDir, passToCheck.runs, jobFolder ? &jobRunInputs : nullptr);
    // The same file under another name (a link, "..", a second hard link) is the same file:
    // only an output that exists already can be one of the inputs.
    FileIdentity identity;
    const std::vector<std::string> outputs = outputPaths(passToCheck);
    for (const std::string& output : outputs) {
        if (identityOf(output, identity) &&
            (std::binary_search(jobInputs.begin(), jobInputs.end(), identity) ||
             std::binary_search(own.begin(), own.end(), identity)))
            return output;
    }
    if (jobRunsGiven)
        passesChecked[passToCheck.name] = fingerprintOf(outputs);
    return std::string();
}

bool RunProcessor::checkedWithTheJob(const PassSettings& passToCheck) {
    const auto found = passesChecked.find(passToCheck.name);
    if (found == passesChecked.end())
        return false;
    const bool same = found->second == fingerprintOf(outputPaths(passToCheck));
    passesChecked.erase(found);
    return same;
}

void RunProcessor::processRun(const PassSettings& passSettings) {
    setPass(passSettings);
    const std::string& passName = pass.name;
    const std::vector<RunRecord>& runs = pass.runs;
    covariatesMissingFlag = false;
    unknownStageDetections = 0;
    tagCovariates.clear();

    // Nothing is deleted or opened over an input file.
    const std::string clash = checkedWithTheJob(pass) ? std::string() : outputOverInput(pass);
    if (!clash.empty()) {
        raiseCancel(outputOverInputText(clash));
        return;
    }

    const HistorySiteList& sites = screen->sites();

    if (!outputs.openPass(passName))
        return cancelPass(outputs.failure());

    std::vector<int> counts;
    for (const RunRecord& run : runs) {
        sink->message("Group \"" + run.name + "\"", ZDOutputMaker::Info);
        runInHand = run.name;
        if (!outputs.openRun(run.name, sites))
            return cancelPass(outputs.failure());

        TagTable& table = *runTable;
        table.clear();
        readRunData(table, run);
        // A cancel while the run data were read stops the pass as well.
        if (isCanceled())
            return cancelPass("");
        const int count = readObservations(run, table, sites);
        if (isCanceled())
            return cancelPass("");
        counts.push_back(count);
        if (!outputs.closeRun())
            return cancelPass(outputs.failure());
    }
    runTable->clear();

    // The files of the pass take their names together, the run-info file among them:
    // without it the results pages cannot show the pass.
    if (!outputs.finishPass(pass, sites, counts) || !outputs.writeRunInfo(pass) ||
        !outputs.commit())
        return cancelPass(outputs.failure());
    // Rows that lacked covariates of their tagging rows were given "NA": the user must hear
    // of it.
    if (outputs.dravoOutput->covariatesPadded())
        covariatesMissingFlag = true;
    reportCovariateFit(passName);
    if (unknownStageDetections > 0)
        sink->message(std::to_string(unknownStageDetections) +
                          (unknownStageDetections == 1 ? " detection or recapture"
                                                       : " detections and recaptures") +
                          " of group \"" + passName +
                          "\" kept an unknown stage: with neither a migration year nor a "
                          "juvenile cutoff date, stages come from the detectors alone, and "
                          "recaptures have none. Their fish are flagged \"Stage unknown\".",
                      ZDOutputMaker::Info);
}

void RunProcessor::reportCovariateFit(const std::string& passName) {
    const ZDDravoOutput& ch = *outputs.dravoOutput;
    if (ch.taglessRows() > 0)
        sink->message(std::to_string(ch.taglessRows()) + " fish of group \"" + passName +
                          "\" had no row in the tagging file; their covariates are written as "
                          "\"NA\".",
                      ZDOutputMaker::Info);
    if (ch.surplusRows() == 0)
        return;
    const std::size_t named = static_cast<std::size_t>(std::max(ch.numCovariates, 0));
    std::string where;
    for (const TagFileCovariates& file : tagCovariates) {
        int first = 0;
        for (auto count = file.firstLineOfCount.upper_bound(named);
             count != file.firstLineOfCount.end(); ++count)
            if (first == 0 || count->second < first)
                first = count->second;
        if (first > 0) {
            where = "; the first tagging row with more is line " + toString(first) + " of \"" +
                    file.path + "\"";
            break;
        }
    }
    sink->message("Individual covariates beyond the " + toString(static_cast<int>(named)) +
                      " named in \"" + ch.fileName(ch.baseName()) + "\" were dropped for " +
                      std::to_string(ch.surplusRows()) + " fish" + where + ".",
                  ZDOutputMaker::Info);
}

int RunProcessor::readObservations(const RunRecord& run, TagTable& table,
                                   const HistorySiteList& sites) {
    const std::string path = pass.dataPath(run.obsFile);
    std::ifstream obs;
    std::int64_t size = 0;
    if (!openInputFile(obs, nativeFileName(path), size)) {
        cancelForInput(interrogationKind, path);
        return 0;
    }
    const std::string label = "Processing obs data for \"" + run.name + "\"...";
    sink->startProgress(size);
    sink->message(label, ZDOutputMaker::Info);
    sink->setLabel(label);
    obsPath_ = path;
    return processObservations(obs, table, sites, readModeFor(size));
}

void RunProcessor::readRunData(TagTable& table, const RunRecord& run) {
    auto announce = [this](const std::string& text) {
        sink->message(text, ZDOutputMaker::Info);
        sink->setLabel(text);
    };

    runInHand = run.name;
    announce("Reading tag data for \"" + run.name + "\"...");
    readTagFile(table, pass.dataPath(run.tagFile));

    if (namesInputFile(run.mortFile) && !isCanceled()) {
        announce("Reading mortality data for \"" + run.name + "\"...");
        readRecapFile(table, pass.dataPath(run.mortFile), false);
    }
    if (namesInputFile(run.recapFile) && !isCanceled()) {
        announce("Reading recapture data for \"" + run.name + "\"...");
        readRecapFile(table, pass.dataPath(run.recapFile), true);
    }
}

void RunProcessor::readTagFile(TagTable& table, const std::string& path) {
    filteredTags.clear();
    std::ifstream file;
    std::int64_t size = 0;
    if (!openInputFile(file, nativeFileName(path), size)) {
        cancelForInput(taggingKind, path);
        return;
    }
    sink->startProgress(size);
    numCovariates = -1;
    TagFileCovariates& covariateLines = tagCovariates.emplace_back();
    covariateLines.path = path;
    std::size_t lastCount = std::string::npos;
    ZDErrors errors;
    TagReadAhead rows(file, readModeFor(size));
    int lineNumber = 0;
    bool goodRowSeen = false;
    while (const TagReadAhead::Row* next = rows.next()) {
        const TagReadAhead::Row& row = *next;
        ++lineNumber;
        if (isCanceled())
            return;
        sink->addProgress(static_cast<std::int64_t>(row.lineSize) + 1);
        if (!row.good)
            continue;
        goodRowSeen = true;

        // The first good row decides the covariate count, filtered out or not.
        if (numCovariates == -1) {
            numCovariates = static_cast<int>(row.covariates.size());
            outputs.dravoOutput->numCovariates = numCovariates;
        }
        const bool wrongSpecies = filterFails(pass.species, row.species);
        const bool wrongRun = filterFails(pass.run, row.run);
        const bool wrongRearType = filterFails(pass.rearType, row.rearType);
        if (!wrongSpecies && !wrongRun && !wrongRearType) {
            // Most rows hold as many covariates as the row before them.
            if (row.covariates.size() != lastCount) {
                lastCount = row.covariates.size();
                covariateLines.firstLineOfCount.emplace(lastCount, lineNumber);
            }
            table.addTag(row.tagId, row.releaseDate, row.releaseSite, row.covariates);
            continue;
        }
        // Only a filtered row needs its errors record.
        errors.reset(row.tagId);
        if (wrongSpecies)
            errors.set(ZDErrors::WrongSpecies);
        if (wrongRun)
            errors.set(ZDErrors::WrongRun);
        if (wrongRearType)
            errors.set(ZDErrors::WrongRearType);
        outputs.errorsOutput->writeErrors(errors);
        filteredTags.push_back(row.tagId);
    }
    if (rows.failed())
        raiseCancel(readFailureText(path, lineNumber + 1));
    else if (!goodRowSeen)
        sink->message(noReadableRowsText(path), ZDOutputMaker::Error);
    std::sort(filteredTags.begin(), filteredTags.end());
    filteredTags.erase(std::unique(filteredTags.begin(), filteredTags.end()), filteredTags.end());
}

bool RunProcessor::isFilteredTag(const std::string& tagId) const {
    return std::binary_search(filteredTags.begin(), filteredTags.end(), tagId);
}

void RunProcessor::readRecapFile(TagTable& table, const std::string& path, bool recapture) {
    std::ifstream file;
    std::int64_t size = 0;
    if (!openInputFile(file, nativeFileName(path), size)) {
        cancelForInput(recapture ? recaptureKind : mortalityKind, path);
        return;
    }
    sink->startProgress(size);
    const SitesConfig& config = SitesConfig::instance();
    ZDRecap row;
    LineReader lines(file);
    std::string_view line;
    int lineNumber = 0;
    int textLines = 0; // lines that are not blank, counted up to two: all the end asks
    bool goodRowSeen = false;
    while (lines.next(line)) {
        ++lineNumber;
        if (isCanceled())
            break;
        sink->addProgress(static_cast<std::int64_t>(line.size()) + 1);
        if (textLines < 2 && line.find_first_not_of(" \t\r") != std::string_view::npos)
            ++textLines;
        if (lines.overlong()) {
            row.rejectLine();
            continue;
        }
        if (!row.readLine(line) || row.isHeader)
            continue;
        goodRowSeen = true;

        if (std::find(pass.recapToIgnore.begin(), pass.recapToIgnore.end(), row.site) !=
            pass.recapToIgnore.end())
            continue; // a recapture site to ignore
        if (!table.find(row.tagId))
            continue; // not a tag of the tagging file
        const Site* site = config.findReleaseSite(row.site);
        if (!site) {
            sink->message("Unable to find site information for \"" + row.site + "\"",
                          ZDOutputMaker::Error);
            continue;
        }
        if (row.riverKm.empty() && !site->hasRiverKm()) {
            sink->message("Invalid river km data for \"" + row.site + "\": " + site->riverk,
                          ZDOutputMaker::Warning);
            continue;
        }
        // A recapture at the release site in the release year is the release itself.
        if (recapture && pass.ignoreReRecap) {
            const std::string& releaseSite = table.currentReleaseSite();
            if (!releaseSite.empty() && !row.site.empty() && releaseSite == row.site &&
                DateTime(table.currentReleaseDate()).year() == DateTime(row.date).year())
                continue;
        }
        table.addRecapture(row.tagId, row.date, site, row.riverKm);
    }
    if (lines.failed())
        raiseCancel(readFailureText(path, lineNumber + 1));
    // A study without recaptures or mortalities often keeps an empty file, or one with a
    // header only: that is no sign of a file saved in another form.
    else if (!goodRowSeen && !isCanceled() && (textLines > 1 || beginsWithUtf16Mark(path)))
        sink->message(noReadableRowsText(path), ZDOutputMaker::Error);
}

void RunProcessor::takeTagRecord(FishHistory& history, const TagTable& table) const {
    if (pass.withCovariates) {
        history.covariates = table.currentCovariates();
        history.withCovariates = true;
    } else {
        history.covariates.clear();
        history.withCovariates = false;
    }
    history.releaseDate =
        pass.altRelDate ? pass.relDate : releaseDateOf(table.currentReleaseDate());
    if (table.currentRecaptureDate() != -1 && table.currentRecaptureSite())
        history.addRemovalEvent(table.currentRecaptureSite(), table.currentRecaptureDate(),
                                table.currentRecaptureRkm());
}

void RunProcessor::startFish(FishHistory& history, const std::string& tagId, TagTable& table,
                             ZDErrors& errors) {
    history.setTagId(tagId);
    errors.reset(tagId);
    if (table.find(tagId)) {
        takeTagRecord(history, table);
        return;
    }
    history.covariates.clear();
    history.withCovariates = false;
    if (pass.tagCheck) {
        errors.set(ZDErrors::TagNotFound);
        history.releaseDate = -1;
    } else {
        history.releaseDate = pass.altRelDate ? pass.relDate : -1;
    }
}

int RunProcessor::processTagsWithoutObservations(TagTable& table, const HistorySiteList& sites) {
    if (table.size() == 0)
        return 0;
    const std::string label = "Processing tags with no observations...";
    sink->message(label, ZDOutputMaker::Info);
    sink->setLabel(label);
    sink->setProgressRange(table.size());

    int count = 0;
    int number = 0;
    // One history and one errors record for all of them: setTagId and reset leave each as
    // a new one would be (takeTagRecord sets whether covariates are written).
    FishHistory history(pass.cutoffs);
    ZDErrors errors;
    table.first();
    while (!isCanceled()) {
        sink->setProgress(++number);
        history.setTagId(table.current().tagId);
        takeTagRecord(history, table);
        errors.reset(history.tagId);
        if (finishFish(history, sites, errors))
            ++count;
        if (!table.next())
            break;
    }
    return count;
}
