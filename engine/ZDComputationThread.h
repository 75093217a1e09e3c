#pragma once
// The capture-history worker: decides the passes of a run, drives the run processor and
// turns its messages and progress into posted events for the main window.
//
// Use from the window (GUI thread):
//   worker.setVersion(version);                 // system setting "version", read here
//   worker.setStatus(ComputationThread::StatusOk);
//   worker.startComputation();                  // waits for a thread still returning
//   ... worker.setStatus(ComputationThread::StatusCanceled) to cancel ...
// The window receives ComputationEvents whose source is the worker's name. A run ends with a
// Finished event or with a Canceled one, each Canceled after its Error event. A cancelled pass
// whose written fish lacked covariates is followed, after "Done", by the covariates' Error and
// a second Canceled.
// Message lines reported in quick succession arrive together, as one Message event whose
// text holds them one a line (MessageBatch); every event keeps the order of the reports.
// While many lines wait for the window, the worker waits for it, until it is cancelled.
// Progress is thinned by time across the whole job (ProgressThrottle): the ranges, labels
// and values reported within 50 ms of the last ones posted are held, and the latest of
// them go out once that interval has passed, or before an error or an end, so that the
// window's progress dialog shows the latest state at most 20 times a second and every
// error and end finds it up to date. While a run computes, a flusher thread posts the lines
// and the progress held once they are due, also while the worker reports nothing (a long
// step, a file slow to open); the lines reported before a state go out before it.
#include "engine/ComputationThread.h"
#include "engine/MessageBatch.h"
#include "engine/ProgressThrottle.h"
#include "engine/ZDOutputMaker.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class ZDComputationThread : public ComputationThread, public ZDOutputMaker {
    Q_OBJECT
public:
    // Build it in the GUI thread: it takes the current program version from the system
    // settings (setVersion replaces it).
    ZDComputationThread(QObject* receiver, const QString& name);
    // Cancels a computation still under way and waits for it to end.
    ~ZDComputationThread() override;

    // The program version written into the output headers. The window hands over system
    // setting "version" before each start, read in the GUI thread.
    void setVersion(const QString& version);
    QString version() const;

    // ZDOutputMaker: every report becomes a posted event.
    void setProgressRange(int n) override;
    void setProgress(int n) override;
    void setLabel(const std::string& text) override;
    void startProgress(std::int64_t total) override;
    void addProgress(std::int64_t n) override;
    void message(const std::string& text, int level) override;

public slots:
    // StatusCanceled also raises the cancel flag that the run processor tests.
    void setStatus(int s) override;

protected:
    void compute() override;
    // Message lines are gathered and progress is held; an error or an end first posts the
    // lines and the progress reported before it.
    void post(int kind, const QString& text, int maximum, int value) override;

private:
    // Both with the report lock held.
    void postMessages();
    // The progress held, as the events that bring the dialog to it.
    void postHeldProgress();
    // The flusher runs from the start of compute() to its last report.
    void startFlusher();
    void stopFlusher();

    std::atomic<char> cancelFlag{0};
    int percentCounter = 0;
    double boundary = 0; // totalBytes / 100 * percentCounter, for the values beside it
    std::int64_t boundaryTotal = 0;
    int boundaryStep = 0;
    std::string versionText;   // Latin-1
    bool showWarnings = false; // run setting "warnings", read with the passes
    // The worker's thread and the flusher report through the lines and the progress held.
    std::mutex reportMutex;
    MessageBatch messages;
    ProgressThrottle progress;
    std::thread flusher;
    std::condition_variable flusherWake;
    bool flusherStopping = false;
};
