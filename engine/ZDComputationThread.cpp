#include "engine/ZDComputationThread.h"

#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/RunProcessor.h"
#include "engine/ZDDravoOutput.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace {
QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

ZDComputationThread::ZDComputationThread(QObject* receiver, const QString& name)
    : ComputationThread(receiver, name), versionText(versionString()) {}

ZDComputationThread::~ZDComputationThread() {
    if (isRunning()) {
        setStatus(StatusCanceled);
        wait();
    }
}

void ZDComputationThread::setVersion(const QString& version) {
    versionText = version.toLatin1().toStdString();
}

QString ZDComputationThread::version() const {
    return latin1(versionText);
}

void ZDComputationThread::setStatus(int s) {
    ComputationThread::setStatus(s);
    if (s == StatusCanceled)
        cancelFlag.store(1);
}

void ZDComputationThread::post(int kind, const QString& text, int maximum, int value) {
    if (kind == ComputationEvent::Message) {
        // A null text shows no line in the window.
        if (!text.isNull() && messages.add(text))
            postMessages();
        return;
    }
    postMessages();
    ComputationThread::post(kind, text, maximum, value);
}

void ZDComputationThread::postMessages() {
    messages.post(receiver(), name(),
                  [this] { return cancelFlag.load() != 0 || status() == StatusCanceled; });
}

void ZDComputationThread::postMessagesWhenDue() {
    if (messages.due())
        postMessages();
}

void ZDComputationThread::startProgress(std::int64_t total) {
    totalBytes = total;
    doneBytes = 0;
    postProgressRange(100);
    percentCounter = 0;
}

void ZDComputationThread::addProgress(std::int64_t n) {
    doneBytes += n;
    postMessagesWhenDue();
    // Called for every line read: the next percent boundary is worked out only when the
    // total or the step changes.
    if (totalBytes != boundaryTotal || percentCounter != boundaryStep) {
        boundary = static_cast<double>(totalBytes) / 100.0 * percentCounter;
        boundaryTotal = totalBytes;
        boundaryStep = percentCounter;
    }
    if (static_cast<double>(doneBytes) > boundary) {
        postProgress(percentCounter);
        ++percentCounter;
    }
}

void ZDComputationThread::setProgressRange(int n) {
    postProgressRange(n);
}

void ZDComputationThread::setProgress(int n) {
    postMessagesWhenDue();
    postProgress(n);
}

void ZDComputationThread::setLabel(const std::string& text) {
    postLabel(latin1(text));
}

void ZDComputationThread::message(const std::string& text, int level) {
    if (level == Warning) {
        if (!showWarnings)
            return;
        postMessage(latin1("Warning: " + text));
    } else if (level == Error) {
        postMessage(latin1("Error: " + text));
    } else {
        postMessage(latin1(text));
    }
}

std::int64_t ZDComputationThread::totalInputSize() const {
    const ZandorSettings& settings = ZandorSettings::instance();
    std::int64_t total = 0;
    for (const std::string& name : settings.obsFiles(-1)) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(nativeFileName(settings.dataPath(name)), ec);
        if (!ec)
            total += static_cast<std::int64_t>(size);
    }
    return total;
}

void ZDComputationThread::compute() {
    ZandorSettings& settings = ZandorSettings::instance();
    showWarnings = settings.getBool(ZandorSettings::Warnings);
    const bool combined = settings.getBool(ZandorSettings::GroupRuns) &&
                          settings.getString(ZandorSettings::OutputFormat) != "TALLEN";
    const int runCount = settings.runCount();
    const int passCount = combined ? 1 : runCount;

    RunProcessor processor(this);
    processor.setVersion(versionText);
    startProgress(totalInputSize());
    cancelFlag.store(0);
    processor.setCancelFlag(&cancelFlag);

    // The passes, decided before any of them runs: no pass starts when one of them would
    // write over an input file of the job.
    struct Pass {
        std::string name;
        std::vector<RunRecord> runs;
    };
    std::vector<Pass> passes;
    std::vector<RunRecord> jobRuns;
    settings.allRuns(jobRuns);
    const std::string prefix = settings.getString(ZandorSettings::OutPrefix);
    for (int i = 0; i < passCount; ++i) {
        Pass pass;
        if (combined && runCount > 1) {
            pass.runs = jobRuns;
            pass.name = prefix.empty() ? "composite" : prefix;
        } else {
            const std::size_t at = static_cast<std::size_t>(i);
            pass.runs.push_back(at < jobRuns.size() ? jobRuns[at] : RunRecord());
            pass.name = combined && !prefix.empty() ? prefix : pass.runs.front().name;
        }
        passes.push_back(std::move(pass));
    }
    processor.setJobRuns(jobRuns);
    std::string clash;
    for (const Pass& pass : passes) {
        clash = processor.outputOverInput(pass.name, pass.runs);
        if (!clash.empty())
            break;
    }
    if (!clash.empty()) {
        ComputationThread::setStatus(StatusCanceled);
        postError("Run canceled" + QString(": ") + latin1(outputOverInputText(clash)));
        postCanceled();
        passes.clear();
    }

    bool canceledPosted = !clash.empty();
    for (const Pass& pass : passes) {
        const std::vector<RunRecord>& runs = pass.runs;
        const std::string& passName = pass.name;
        if (!(combined && runCount > 1))
            message("Processing group \"" + runs.front().name + "\"...", Info);
        settings.set(ZandorSettings::OutPrefix, passName);

        processor.processRun(passName, runs);

        if (processor.isCanceled() || status() == StatusCanceled) {
            ComputationThread::setStatus(StatusCanceled);
            postError(processor.errorText.empty()
                          ? QString("Run canceled")
                          : "Run canceled" + QString(": ") + latin1(processor.errorText));
            postCanceled();
            canceledPosted = true;
            break;
        }
    }

    message("Done", Info);
    if (processor.covariatesMissing()) {
        postError("Some individual covariates were missing, which is not compatible with "
                  "DRAVO. Please re-run with <strong>Remove null valued covariates</strong> "
                  "checked.");
        postCanceled();
    } else if (status() == StatusOk) {
        postFinished();
    } else if (!canceledPosted) {
        // A cancel that came after the last pass: the window still needs an end event.
        postError("Run canceled");
        postCanceled();
    }
    // After a cancel reported by its pass, "Done" is the last report.
    postMessages();
}
