#include "engine/ZDPassOutputs.h"

#include "engine/HistorySiteList.h"
#include "engine/ZDDdOutput.h"
#include "engine/ZDDravoOutput.h"
#include "engine/ZDErrorsOutput.h"
#include "engine/ZDSeqOutput.h"
#include "engine/ZDTmpOutput.h"
#include "engine/ZDTtOutput.h"

ZDPassOutputs::ZDPassOutputs(ZDOutputMaker* sink)
    : dravoOutput(std::make_unique<ZDDravoOutput>(sink)),
      seqOutput(std::make_unique<ZDSeqOutput>(sink)),
      errorsOutput(std::make_unique<ZDErrorsOutput>(sink)) {
    sequenceOutputs.push_back(std::make_unique<ZDDdOutput>(sink));
    sequenceOutputs.push_back(std::make_unique<ZDTtOutput>(sink));
}

ZDPassOutputs::~ZDPassOutputs() = default;

bool ZDPassOutputs::note(bool ok, const std::string& reason) {
    if (!ok && failureText.empty())
        failureText = reason;
    return ok;
}

bool ZDPassOutputs::openPass(const std::string& passName) {
    failureText.clear();
    return note(dravoOutput->open(passName), dravoOutput->errorText());
}

bool ZDPassOutputs::openRun(const std::string& runName, const HistorySiteList& sites) {
    failureText.clear();
    bool opened = true;
    // Every writer is opened, so that each removes an old file of the run's name.
    for (const auto& output : sequenceOutputs)
        opened = note(output->open(runName), output->errorText()) && opened;
    opened = note(seqOutput->open(runName), seqOutput->errorText()) && opened;
    opened = note(errorsOutput->open(runName), errorsOutput->errorText()) && opened;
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
    for (const auto& output : sequenceOutputs)
        closed = note(output->close(), output->errorText()) && closed;
    closed = note(seqOutput->close(), seqOutput->errorText()) && closed;
    closed = note(errorsOutput->close(), errorsOutput->errorText()) && closed;
    return closed;
}

bool ZDPassOutputs::finishPass(const std::string& passName, const HistorySiteList& sites,
                               const std::vector<RunRecord>& runs, const std::vector<int>& counts,
                               bool withCovariates, const std::string& version) {
    failureText.clear();
    return note(dravoOutput->finish(passName, sites, runs, counts, withCovariates, version),
                dravoOutput->errorText()) &&
           note(dravoOutput->close(), dravoOutput->errorText());
}

void ZDPassOutputs::remove(bool withRunFiles) {
    if (withRunFiles) {
        for (const auto& output : sequenceOutputs)
            output->closeAndRemove();
        seqOutput->closeAndRemove();
    }
    dravoOutput->closeAndRemove();
    if (withRunFiles)
        errorsOutput->closeAndRemove();
}

std::vector<std::string> ZDPassOutputs::paths(const std::string& passName,
                                              const std::vector<RunRecord>& runs) const {
    std::vector<std::string> result = {dravoOutput->fileName(passName),
                                       ZDTmpOutput().fileName(passName)};
    for (const RunRecord& run : runs) {
        for (const auto& output : sequenceOutputs)
            result.push_back(output->fileName(run.name));
        result.push_back(seqOutput->fileName(run.name));
        result.push_back(errorsOutput->fileName(run.name));
    }
    return result;
}
