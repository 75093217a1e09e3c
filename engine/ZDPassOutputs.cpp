/*
 * Each step clears the failure text first, and note keeps the first reason given within that step;
 * all writers share the member staging, so commit and discard act on every file of the pass at
 * once.
 */
#include "engine/ZDPassOutputs.h"

#include "engine/HistorySiteList.h"
#include "engine/PassSettings.h"
#include "engine/RunInfoDocument.h"
#include "engine/ZDDdOutput.h"
#include "engine/ZDDravoOutput.h"
#include "engine/ZDErrorsOutput.h"
#include "engine/ZDSeqOutput.h"
#include "engine/ZDTtOutput.h"

ZDPassOutputs::ZDPassOutputs(ZDOutputMaker* sink)
    : dravoOutput(std::make_unique<ZDDravoOutput>(sink)),
      seqOutput(std::make_unique<ZDSeqOutput>(sink)),
      errorsOutput(std::make_unique<ZDErrorsOutput>(sink)) {
    // Dates at index 0 and times at 1: setPass gives them their targets by these positions.
    sequenceOutputs.push_back(std::make_unique<ZDDdOutput>(sink));
    sequenceOutputs.push_back(std::make_unique<ZDTtOutput>(sink));
    dravoOutput->setStaging(&staging);
    seqOutput->setStaging(&staging);
    errorsOutput->setStaging(&staging);
    for (const auto& output : sequenceOutputs)
        output->setStaging(&staging);
}

ZDPassOutputs::~ZDPassOutputs() = default;

// Within one step only the first failure names the file: if both the sequence and errors writers
// fail to open, failure() names the sequence file.
bool ZDPassOutputs::note(bool ok, const std::string& reason) {
    if (!ok && failureText.empty())
        failureText = reason;
    return ok;
}

void ZDPassOutputs::setPass(const PassSettings& pass) {
    // The capture-history writer takes the whole pass; the others only their output target.
    dravoOutput->setPass(pass);
    seqOutput->setTarget(pass.sequences);
    errorsOutput->setTarget(pass.errors);
    sequenceOutputs[0]->setTarget(pass.detectionDates);
    sequenceOutputs[1]->setTarget(pass.travelTimes);
}

bool ZDPassOutputs::openPass(const std::string& passName) {
    failureText.clear();
    staging.discardAll();
    return note(dravoOutput->open(passName), dravoOutput->errorText());
}

bool ZDPassOutputs::openRun(const std::string& runName, const HistorySiteList& sites) {
    failureText.clear();
    bool opened = true;
    // Every writer is opened, so that each removes an old file of the run's name.
    for (const auto& output : sequenceOutputs)
        opened = note(output->open(runName), output->errorText()) && opened;
    // note comes before && opened, so one failure does not stop the later writers from being
    // opened.
    opened = note(seqOutput->open(runName), seqOutput->errorText()) && opened;
    opened = note(errorsOutput->open(runName), errorsOutput->errorText()) && opened;
    // Headers are written only once every writer opened.
    if (!opened)
        return false;
    for (const auto& output : sequenceOutputs)
        output->writeHeader(sites);
    errorsOutput->writeHeader();
    return true;
}

bool ZDPassOutputs::closeRun() {
    failureText.clear();
    bool closed = true;
    // Same pattern: every writer is closed even after one fails.
    for (const auto& output : sequenceOutputs)
        closed = note(output->close(), output->errorText()) && closed;
    closed = note(seqOutput->close(), seqOutput->errorText()) && closed;
    closed = note(errorsOutput->close(), errorsOutput->errorText()) && closed;
    return closed;
}

bool ZDPassOutputs::finishPass(const PassSettings& pass, const HistorySiteList& sites,
                               const std::vector<int>& counts) {
    failureText.clear();
    // When finish fails, close is not reached and the reason stays finish's.
    return note(dravoOutput->finish(pass, sites, counts), dravoOutput->errorText()) &&
           note(dravoOutput->close(), dravoOutput->errorText());
}

bool ZDPassOutputs::writeRunInfo(const PassSettings& pass) {
    failureText.clear();
    const std::string path = pass.runInfo.path(pass.name);
    // Written through the staging, the run-info file takes its name with the pass's other files at
    // commit.
    return note(RunInfoDocument::writeFile(path, makeRunInfoXml(pass), nullptr, &staging),
                runInfoFailureText(path));
}

bool ZDPassOutputs::commit() {
    failureText.clear();
    return note(staging.commit(), staging.failure());
}

void ZDPassOutputs::discard() {
    // closeAndRemove drops what each writer wrote of its current name; with the staging, old files
    // of the names stay, and discardAll then drops whatever else is staged.
    for (const auto& output : sequenceOutputs)
        output->closeAndRemove();
    seqOutput->closeAndRemove();
    dravoOutput->closeAndRemove();
    errorsOutput->closeAndRemove();
    staging.discardAll();
}

std::string runInfoFailureText(const std::string& path) {
    return "Unable to write the run-info file \"" + path +
           "\"; without it the pass is not complete.";
}

std::vector<std::string> ZDPassOutputs::paths(const PassSettings& pass) {
    // The two pass-level files first, then four per run in the order dates, times, sequences,
    // errors: two runs give ten paths.
    std::vector<std::string> result = {pass.captureHistories.path(pass.name),
                                       pass.rowFile.path(pass.name)};
    for (const RunRecord& run : pass.runs) {
        for (const OutputTarget* target :
             {&pass.detectionDates, &pass.travelTimes, &pass.sequences, &pass.errors})
            result.push_back(target->path(run.name));
    }
    return result;
}
