#include "engine/ZDComputationThread.h"

#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/OutputFolderLock.h"
#include "engine/PassSettings.h"
#include "engine/PassStaging.h"
#include "engine/RunProcessor.h"

namespace {
QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Why the job must not start ("" when it may), in this order: an input file that cannot be
// read, a pass that would write over an input file, the output folder held by another run;
// the lock is taken last, so a job refused for its files leaves no trace in the folder. The
// lock's holder then clears what a killed run left of its temporary files.
std::string refuseJob(const RunJob& job, RunProcessor& processor, OutputFolderLock& lock) {
    std::string refusal = job.inputProblem();
    if (!refusal.empty())
        return refusal;
    processor.setJobRuns(job.dataDir, job.runs);
    for (const PassSettings& pass : job.passes) {
        const std::string clash = processor.outputOverInput(pass);
        if (!clash.empty())
            return outputOverInputText(clash);
    }
    refusal = lock.acquire(job.outputDir);
    if (refusal.empty())
        PassStaging::removeLeftovers(job.outputDir);
    return refusal;
}

// The program version as system setting "version" holds it.
std::string versionString() {
    return ZDSystemSettings::instance()
        .value(ZDSystemSettings::Version)
        .toString()
        .toLatin1()
        .toStdString();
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
    const std::lock_guard<std::mutex> lock(reportMutex);
    switch (kind) {
    case ComputationEvent::Message:
        // A null text shows no line in the window.
        if (!text.isNull() && messages.add(text)) {
            postMessages();
            if (progress.due())
                postHeldProgress();
        }
        return;
    case ComputationEvent::Label:
    case ComputationEvent::ProgressRange:
    case ComputationEvent::Progress:
        if (progress.add(kind, text, maximum, value)) {
            postMessages();
            postHeldProgress();
        }
        return;
    default:
        // An end or an error comes after every line and the progress reported before it.
        postMessages();
        postHeldProgress();
        ComputationThread::post(kind, text, maximum, value);
    }
}

void ZDComputationThread::postMessages() {
    messages.post(receiver(), name(),
                  [this] { return cancelFlag.load() != 0 || status() == StatusCanceled; });
}

void ZDComputationThread::postHeldProgress() {
    progress.post([this](int kind, const QString& text, int maximum, int value) {
        ComputationThread::post(kind, text, maximum, value);
    });
}

void ZDComputationThread::startFlusher() {
    flusherStopping = false;
    flusher = std::thread([this] {
        std::unique_lock<std::mutex> lock(reportMutex);
        while (!flusherStopping) {
            flusherWake.wait_for(lock, std::chrono::milliseconds(10));
            if (!flusherStopping && (messages.due() || progress.due())) {
                postMessages();
                postHeldProgress();
            }
        }
    });
}

void ZDComputationThread::stopFlusher() {
    {
        const std::lock_guard<std::mutex> lock(reportMutex);
        flusherStopping = true;
    }
    flusherWake.notify_all();
    flusher.join();
}

void ZDComputationThread::startProgress(std::int64_t total) {
    totalBytes = total;
    doneBytes = 0;
    postProgressRange(100);
    percentCounter = 0;
}

void ZDComputationThread::addProgress(std::int64_t n) {
    doneBytes += n;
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

void ZDComputationThread::compute() {
    // Everything the run needs of the run settings, read once at its start. The GUI leaves
    // them unchanged until the run ends; the one write is outPrefix below.
    ZandorSettings& settings = ZandorSettings::instance();
    RunJob job = readRunJob(settings, versionText);
    showWarnings = job.warnings;

    RunProcessor processor(this);
    {
        const std::lock_guard<std::mutex> lock(reportMutex);
        progress.clear();
    }
    startFlusher();
    startProgress(job.totalInputSize());
    cancelFlag.store(0);
    processor.setCancelFlag(&cancelFlag);

    // No pass starts when an input file of the job cannot be read, one of the passes would
    // write over an input file, or another run writes into the output folder: nothing in
    // the folder has changed then.
    OutputFolderLock lock;
    const std::string refusal = refuseJob(job, processor, lock);
    if (!refusal.empty()) {
        ComputationThread::setStatus(StatusCanceled);
        postError("Run canceled" + QString(": ") + latin1(refusal));
        postCanceled();
        job.passes.clear();
    }

    bool canceledPosted = !refusal.empty();
    for (const PassSettings& pass : job.passes) {
        if (!job.combined)
            message("Processing group \"" + pass.runs.front().name + "\"...", Info);
        settings.set(ZandorSettings::OutPrefix, pass.name);

        processor.processRun(pass);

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
    // Free before the window hears of the end, so that a run it starts then finds it so.
    lock.release();

    message("Done", Info);
    // From here on a cancel changes nothing: the end below is decided by the status now.
    stopTakingCancel();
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
    stopFlusher();
    const std::lock_guard<std::mutex> reports(reportMutex);
    postMessages();
}
