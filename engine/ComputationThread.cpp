/*
 * Runs a worker's compute() on its own thread and reports to the receiver only by posted events.
 * Status and the cancel window are atomics shared with the GUI thread. The progress-thinning
 * fields are touched only by the worker.
 */
#include "engine/ComputationThread.h"

#include "engine/ComputationEvent.h"

#include <QCoreApplication>

#include <new>

ComputationThread::ComputationThread(QObject* receiver, const QString& name)
    : QThread(nullptr), receiverObject(receiver), threadName(name) {}

ComputationThread::~ComputationThread() {
    wait();
}

void ComputationThread::startComputation(QThread::Priority priority) {
    wait();
    // The flag is set before start, so a cancel sent right after this call is honoured.
    cancelTaken.store(true);
    start(priority);
}

void ComputationThread::run() {
    counter = 0;
    compute();
    // This also runs when compute() never closed the window, so takesCancel reads false once the
    // run is over.
    stopTakingCancel();
}

void ComputationThread::setStatus(int s) {
    statusValue.store(s);
}

void ComputationThread::post(int kind, const QString& text, int maximum, int value) {
    // An event that cannot be allocated is dropped: the worker must not die of a report.
    auto* event = new (std::nothrow) ComputationEvent(static_cast<ComputationEvent::Kind>(kind),
                                                      threadName, text, maximum, value);
    if (event)
        QCoreApplication::postEvent(receiverObject, event);
}

void ComputationThread::postMessage(const QString& text) {
    post(ComputationEvent::Message, text);
}

void ComputationThread::postLabel(const QString& text) {
    post(ComputationEvent::Label, text);
}

void ComputationThread::postError(const QString& text) {
    post(ComputationEvent::Error, text);
}

void ComputationThread::postFinished() {
    statusValue.store(StatusOk);
    post(ComputationEvent::Finished);
}

void ComputationThread::postCanceled() {
    statusValue.store(StatusCanceled);
    post(ComputationEvent::Canceled);
}

void ComputationThread::postProgressRange(int n) {
    post(ComputationEvent::ProgressRange, QString(), n, 0);
    maximum = n;
    // Example: n = 1000 gives step 10, so one event is posted per 11 calls; n = 50 gives step 1.
    step = granularity < n ? n / granularity : 1;
    counter = 0;
}

void ComputationThread::postProgress(int v) {
    // The first call of each cycle and any value at or past the maximum are posted, so the final
    // value reaches the window.
    if (counter == 0 || v >= maximum)
        post(ComputationEvent::Progress, QString(), 0, v);
    if (counter < step)
        ++counter;
    else
        counter = 0;
}
