#pragma once
// The run settings of one processing pass as a plain value: its name and runs, the folders,
// each output's file and switch, the history sites and layout, and the screening values and
// cut-offs. The worker builds one for each pass (readRunJob, at the start of a computation);
// the run processor, the writers and the fish histories take what they need from it and
// never read the run settings store.
//
// readPassSettings and readRunJob are the engine's only reads of the run settings for a run
// (runInfoPath, in RunInfoDocument, reads the output folder and the run-info suffix for the
// results pages, on the GUI thread); the worker's one write is the pass name it stores in
// outPrefix before each pass. Built and used in the worker thread (tests build their own);
// plain values, copied freely.
#include "config/RunRecord.h"
#include "engine/OutputTarget.h"
#include "engine/RunCutoffs.h"

#include <cstdint>
#include <string>
#include <vector>

class ZandorSettings;

struct PassSettings {
    // The folder, "/" and the name, as setting text.
    std::string dataPath(const std::string& name) const { return dataDir + "/" + name; }
    // The six comment lines that name both folders in the capture-history file.
    std::string folderComment() const;

    // The pass.
    std::string name;
    std::vector<RunRecord> runs;
    std::string version; // the program version, for the output headers
    bool groupRuns = false;

    // Folders.
    std::string dataDir;
    std::string outputDir;

    // The outputs of the pass, named by the pass...
    OutputTarget captureHistories; // ".ch", dravoFileSwitch
    OutputTarget rowFile;          // "_tmp.txt", always written
    OutputTarget runInfo;          // ".cfg", written at the end of a pass that completes
    // ... and of each run, named by the run.
    OutputTarget errors;         // ".err", errorsFileSwitch and errorsCheck
    OutputTarget detectionDates; // ".dd", ddFileSwitch
    OutputTarget travelTimes;    // ".tt", ttFileSwitch
    OutputTarget sequences;      // ".seq", sequenceFileSwitch
    // The run-info file names the errors output by its switch alone (errorsCheck is a fixed
    // "1" in the program).
    bool errorsFileSwitch = false;

    // History sites and layout.
    std::vector<std::string> juvenileSites; // codes of the project sites histField names
    std::vector<std::string> adultSites;    // the same for adultField
    int numMainSites = -1;
    bool siteRel = false;
    std::string outputFormat; // "DRAVO1", "DRAVO2" or "TALLEN"
    bool tallen = false;
    bool withCovariates = false; // lengthCovSwitch, not in "TALLEN"
    bool unknownSwitch = false;

    // Run data.
    std::string species;
    std::string run;
    std::string rearType;
    std::vector<std::string> recapToIgnore;
    bool ignoreReRecap = false;
    bool tagCheck = false;
    bool altRelDate = false;
    double relDate = 0;

    // Screening of a fish.
    bool adultMode = false;
    bool removeResidualizers = false;
    bool cutoffCheck = false;  // useSteelheadYear or resCutoffSwitch
    double residualCutoff = 0; // Julian date-time, with cutoffCheck
    RunCutoffs cutoffs;        // the migration year and juvenile cut-off in adult mode only
    bool removalTrumps = false;
    bool singleCoil = false;
    bool anyRoute = false;
    bool nullCovariate = false;
    bool zeroCovariate = false;
    bool releaseDataCheck = false;
    bool removeJacks = false;
    bool sampTrans = false;
    std::vector<std::string> transSites;
};

// The passes of one computation, as the run settings decide them: one combined pass when
// groupRuns is on and the layout is not "TALLEN", else one pass per run.
struct RunJob {
    // Sizes in bytes of the interrogation files of every run that exist.
    std::int64_t totalInputSize() const;
    // The first input file of the job that cannot be read, as unreadableInputText says it;
    // "" when every one can. A job that could not read one would replace good results with
    // empty ones, so none starts then: the worker asks before its first pass, and the
    // window and zandor-bench ask before they start the worker.
    std::string inputProblem() const;

    bool warnings = false;       // Warning messages are shown
    bool combined = false;       // one pass over all runs, which are more than one
    std::vector<RunRecord> runs; // every run of the job
    std::string dataDir;
    std::string outputDir; // of every pass
    std::vector<PassSettings> passes;
};

// The kinds of a run's input files, as the messages name them.
inline constexpr char taggingKind[] = "tagging";
inline constexpr char interrogationKind[] = "interrogation";
inline constexpr char recaptureKind[] = "recapture";
inline constexpr char mortalityKind[] = "mortality";

// Whether a recapture or mortality file name of a run names a file: an empty name or
// "none" names none.
bool namesInputFile(const std::string& name);
// The sentence that says why the run's input file of that kind at the path (setting text)
// cannot be read, naming all three; "" when it can be read.
std::string unreadableInputText(const std::string& runName, const char* kind,
                                const std::string& path);

// The pass of that name over those runs, read from the store. Needs the sites configuration
// for the history sites.
PassSettings readPassSettings(const ZandorSettings& settings, const std::string& passName,
                              const std::vector<RunRecord>& runs, const std::string& version);
// Every pass of a computation over the runs of the store, named as the worker names them.
RunJob readRunJob(const ZandorSettings& settings, const std::string& version);
