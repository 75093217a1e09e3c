#pragma once
// Turns the input files of one pass into its output files. A pass is a name and its runs
// (one run, or all runs when they are combined). For the pass the processor opens one
// capture-history output; for each run it opens the run's errors, detection-date,
// travel-time and sequence files, loads the tagging, mortality and recapture files into a
// tag table, reads the interrogation file fish by fish and hands each fish to the pass's
// screen (FishScreen), then writes it where the screen's flags send it. At the end of a pass
// that was not cancelled it completes the capture-history file, writes the pass's run-info
// file and gives the files of the pass their names together; a pass that is cancelled leaves
// the output folder as it was (ZDPassOutputs).
//
// Everything it needs of the run settings comes in the pass value (PassSettings); it never
// reads the settings store. It runs in the worker thread and reports only through its sink
// and the cancel flag; the tagging and interrogation files are read ahead on threads of their own
// (ReadAhead), which end before the reading of their file returns. A pass whose outputs fail ends
// as cancelled, with the failure as errorText, so that no run ends as finished over a broken file.
#include "config/RunRecord.h"
#include "engine/FishScreen.h"
#include "engine/ObsSiteLookup.h"
#include "engine/PassSettings.h"
#include "engine/ZDPassOutputs.h"

#include <atomic>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

enum class ReadMode;
class FishHistory;
class HistoryEvent;
class HistorySiteList;
class Site;
class TagTable;
class ZDErrors;
class ZDOutputMaker;

// The reason of a pass ended by a read error, naming the file and the line it reached.
std::string readFailureText(const std::string& path, int lineNumber);
// The Error message of an input file that gave not one good row (every line a header or
// bad row), naming a UTF-16 byte-order mark at its start as the likely cause.
std::string noReadableRowsText(const std::string& path);
// The reason of a job refused because an output would be written over an input.
std::string outputOverInputText(const std::string& path);

class RunProcessor : private FishScreen::Trace {
public:
    explicit RunProcessor(ZDOutputMaker* sink);
    ~RunProcessor();
    RunProcessor(const RunProcessor&) = delete;
    RunProcessor& operator=(const RunProcessor&) = delete;

    // Processes one pass: its name, its runs and the settings that shape it.
    void processRun(const PassSettings& pass);
    // Tested before every line read, so it is inline.
    bool isCanceled() const { return cancelFlag && cancelFlag->load() == 1; }
    // Some fish written in the last pass lacked a covariate while covariates are used.
    bool covariatesMissing() const;

    // The worker's cancel flag (1: cancel). Without one the processor uses a flag of its
    // own, so that it can still stop a pass itself.
    void setCancelFlag(std::atomic<char>* flag);
    // Every file a pass writes or deletes: the capture-history, row and run-info files of
    // the pass, the detection-date, travel-time, sequence and errors files of each run.
    static std::vector<std::string> outputPaths(const PassSettings& pass);
    // The runs of the whole job (in the job's data folder). Their input files are found
    // once, so that checking the outputs of every pass against them takes time in
    // proportion to the runs, not to their square. Without it only the pass's own runs are
    // looked at.
    void setJobRuns(const std::string& dataDir, const std::vector<RunRecord>& jobRuns);
    // The first of those that is (under any name) an existing input file of the pass's runs
    // or of the job's runs; "" when none is. The worker asks it for every pass before the
    // first; a pass found clear then is not looked at again when it starts (no pass of the job
    // writes where an input file is, or it would not have been found clear).
    std::string outputOverInput(const PassSettings& pass) const;

    std::string errorText; // reason of a cancel raised by the processor; "" when none

private:
    // Tests drive a step with an input of their own (a stream that fails), and find a file
    // written under a name of its own, through it.
    friend class RunProcessorSteps;

    // Whether the pass was found clear of the inputs when the job started (outputOverInput
    // after setJobRuns), with the same outputs; forgets it.
    bool checkedWithTheJob(const PassSettings& pass);

    // The pass that the steps below work on, and its screen; processRun takes its pass here
    // first.
    void setPass(const PassSettings& pass);

    // Run data.
    void readRunData(TagTable& table, const RunRecord& run);
    void readTagFile(TagTable& table, const std::string& path);
    // A tag of the last tagging file read whose row a species, run or rear-type filter
    // rejected: its detections are read past.
    bool isFilteredTag(const std::string& tagId) const;
    void readRecapFile(TagTable& table, const std::string& path, bool recapture);
    void startFish(FishHistory& history, const std::string& tagId, TagTable& table,
                   ZDErrors& errors);
    int processTagsWithoutObservations(TagTable& table, const HistorySiteList& sites);

    // Observations, and each fish handed to the screen and written; the file read as `mode`
    // says (in place when it is small).
    int processObservations(std::istream& file, TagTable& table, const HistorySiteList& sites,
                            ReadMode mode);
    bool finishFish(FishHistory& history, const HistorySiteList& sites, ZDErrors& errors);
    // What the screen meets: the sequence file's stages (and at 's' the detections left without
    // a stage), the censoring warning, the date lines of a fish that passed.
    void stage(const FishHistory& history, char letter) override;
    void censored(const FishHistory& history, const HistoryEvent& transport) override;
    void passed(const FishHistory& history) override;

    // What makes a file one file under all its names (device and inode).
    using FileIdentity = std::pair<unsigned long long, unsigned long long>;
    // Of the existing input files of the runs in the data folder, sorted; the runs whose
    // input names are `known` (sorted fingerprints) are left out.
    static std::vector<FileIdentity>
    inputIdentities(const std::string& dataDir, const std::vector<RunRecord>& runs,
                    const std::vector<std::uint64_t>* known = nullptr);
    // The first line of each covariate count among the rows of a tagging file that entered
    // the tag table: where to look when covariates beyond the header's were dropped.
    struct TagFileCovariates {
        std::string path;
        std::map<std::size_t, int> firstLineOfCount;
    };

    // A row's detection as the site look-up resolved it; the warnings of a row without a
    // detector or a site.
    void addObservation(FishHistory& history, std::string_view siteCode, std::string_view coils,
                        double time, const ObsSiteLookup::Result& found, int lineNumber);

    // Covariates, release date and removal event of a tag found in the table.
    void takeTagRecord(FishHistory& history, const TagTable& table) const;
    // Raises the cancel flag with a reason (the first reason given stays).
    void raiseCancel(const std::string& reason);
    // Ends the pass as cancelled (with the reason, when one is given) and drops what it
    // wrote: the output folder stays as it was before the pass.
    void cancelPass(const std::string& reason);
    // Cancels the pass over an input file of the run in hand that could not be opened.
    void cancelForInput(const char* kind, const std::string& path);
    // Counts a row whose interrogation site no project site names.
    void countUnknownSite(std::string_view siteCode);
    // Says each of those sites once, with its number of rows, and forgets them.
    void reportUnknownSites();
    // Opens and reads the run's interrogation file; the number of fish written.
    int readObservations(const RunRecord& run, TagTable& table, const HistorySiteList& sites);
    // Says what the finished capture-history file did to covariates: the rows of fish
    // without a tagging row given "NA", and the covariates dropped beyond the header's.
    void reportCovariateFit(const std::string& passName);

    ZDOutputMaker* sink; // not owned
    // The writers: sequenceOutputs (detection dates, then travel times), dravoOutput,
    // seqOutput and errorsOutput.
    ZDPassOutputs outputs;
    std::atomic<char>* cancelFlag;
    // The tag table of the run under way, one for every run: it keeps its first blocks.
    std::unique_ptr<TagTable> runTable;
    bool covariatesMissingFlag = false;
    int numCovariates = -1; // of the first good row of the tagging file being read
    // Detections and recaptures of the pass left with an unknown stage in adult mode for want
    // of a cut-off.
    long long unknownStageDetections = 0;
    PassSettings pass;                // the pass under way
    std::optional<FishScreen> screen; // of the pass under way, over `pass`
    std::string runInHand;            // name of the run whose files are read, for their failures
    std::string obsPath_;             // the interrogation file being read, for its read errors
    // Tags of the run's tagging file that the filters kept out, sorted: few, and looked up
    // only for detected tags missing from the tag table.
    std::vector<std::string> filteredTags;
    // Sites of the run's interrogation rows that no project site names, in the order met,
    // with their row counts: a line per row would bury every other message.
    std::vector<std::pair<std::string, long long>> unknownSites;
    std::unordered_map<std::string, std::size_t> unknownSiteIndex;
    std::vector<TagFileCovariates> tagCovariates; // of the pass's runs, in order
    std::atomic<char> ownCancelFlag{0};
    std::vector<FileIdentity> jobInputs; // of setJobRuns; none before it
    std::string jobDataDir;              // of setJobRuns
    bool jobRunsGiven = false;
    // The names of each job run's input files as a fingerprint, sorted.
    std::vector<std::uint64_t> jobRunInputs;
    // The outputs of each pass that outputOverInput found clear since setJobRuns, by name, as
    // a fingerprint of their paths.
    mutable std::unordered_map<std::string, std::uint64_t> passesChecked;
};
