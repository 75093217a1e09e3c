#pragma once
// The writers of a pass, owned together: the capture-history writer, open over the whole
// pass under its name, and the per-run writers (detection dates, travel times, sequences,
// errors), open for the run under way under its name. They are opened, closed and removed
// together, and the first failure of a step is kept as the reason, naming its file, with
// which the run processor cancels the pass.
//
// Every file of the pass, the run-info file and the files of every run of the pass
// included, is written through one staging (PassStaging): the files take their names
// together when the pass is committed, and a pass that is discarded leaves the output
// folder as it was.
//
// Worker thread; one object per run processor.
#include "engine/PassStaging.h"

#include <memory>
#include <string>
#include <vector>

class HistorySiteList;
class ZDDravoOutput;
class ZDErrorsOutput;
class ZDOutputMaker;
class ZDSeqOutput;
class ZDSequenceOutput;
struct PassSettings;

class ZDPassOutputs {
public:
    // Creates the writers in the order ZDDravoOutput, ZDSeqOutput, ZDErrorsOutput,
    // ZDDdOutput, ZDTtOutput, all reporting to the sink.
    explicit ZDPassOutputs(ZDOutputMaker* sink);
    ~ZDPassOutputs();
    ZDPassOutputs(const ZDPassOutputs&) = delete;
    ZDPassOutputs& operator=(const ZDPassOutputs&) = delete;

    // Takes the files and switches of the pass, before it is opened.
    void setPass(const PassSettings& pass);
    // Opens the capture-history writer with the pass name; what an earlier pass left staged
    // is dropped.
    bool openPass(const std::string& passName);
    // Opens the detection-date and travel-time writers, the sequence writer and the errors
    // writer with the run's name, in this order, and writes their header lines.
    bool openRun(const std::string& runName, const HistorySiteList& sites);
    // Closes the per-run writers.
    bool closeRun();
    // Completes the capture-history file (ZDDravoOutput::finish) and closes it.
    bool finishPass(const PassSettings& pass, const HistorySiteList& sites,
                    const std::vector<int>& counts);
    // Writes the pass's run-info file: without it the results pages cannot show the pass,
    // so a failure is the pass's.
    bool writeRunInfo(const PassSettings& pass);
    // Gives every file of the pass its name (PassStaging::commit).
    bool commit();
    // Closes every writer and drops every file of the pass: what a cancelled pass leaves is
    // the folder as it was.
    void discard();

    // Every file the writers would write or delete for the pass and its runs.
    static std::vector<std::string> paths(const PassSettings& pass);

    // The reason of the last step that failed, naming the file; "" when it succeeded.
    const std::string& failure() const { return failureText; }

    PassStaging staging; // first, so that it outlives the writers' streams
    std::vector<std::unique_ptr<ZDSequenceOutput>> sequenceOutputs; // dates, then times
    std::unique_ptr<ZDDravoOutput> dravoOutput;
    std::unique_ptr<ZDSeqOutput> seqOutput;
    std::unique_ptr<ZDErrorsOutput> errorsOutput;

private:
    // Keeps the first failure of a step; returns ok.
    bool note(bool ok, const std::string& reason);

    std::string failureText;
};

// The reason of a pass whose run-info file could not be written.
std::string runInfoFailureText(const std::string& path);
