#pragma once
// Base of every worker thread. A worker reaches its window only through posted
// ComputationEvents; the window reaches the worker only through setStatus, starting the
// thread and waiting for it to end.
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>

class ComputationThread : public QThread {
    Q_OBJECT
public:
    enum Status { StatusOk = 0, StatusCanceled = 2 };

    // `receiver` gets every event (not owned); `name` goes into every event as its source.
    ComputationThread(QObject* receiver, const QString& name);
    // Waits for a thread that is still returning; a subclass whose compute() may still be
    // running must stop and wait for it in its own destructor.
    ~ComputationThread() override;

    // Starts a new computation. A thread that has posted its last event may not have
    // returned yet, and QThread::start does nothing while it runs; so this waits for it
    // first. Call it only when the previous computation has posted Finished or Canceled.
    void startComputation(QThread::Priority priority = QThread::InheritPriority);

    QObject* receiver() const { return receiverObject; }
    QString name() const { return threadName; }
    int status() const { return statusValue.load(); }
    // True from startComputation until the computation has taken its last look at the
    // status: a cancel requested meanwhile ends the run as cancelled, a later one changes
    // nothing, its end being decided. (A caller that asks this before it cancels and hears
    // true will see the run cancelled: the worker stops taking cancels before its last look.)
    bool takesCancel() const { return cancelTaken.load(); }

public slots:
    // StatusOk before each start, StatusCanceled to cancel.
    virtual void setStatus(int s);
    virtual void postMessage(const QString& text);
    virtual void postLabel(const QString& text);
    virtual void postError(const QString& text);
    virtual void postFinished();
    virtual void postCanceled();
    // Starts a progress range; the later Progress events are thinned to about one per
    // hundredth of it.
    virtual void postProgressRange(int n);
    virtual void postProgress(int v);

protected:
    void run() override;
    // The thread's work.
    virtual void compute() = 0;
    // Every post* above ends here: hands an event of that kind to the receiver's queue.
    virtual void post(int kind, const QString& text = QString(), int maximum = 0, int value = 0);
    // Called by the computation just before its last look at the status.
    void stopTakingCancel() { cancelTaken.store(false); }

private:
    QObject* receiverObject;
    QString threadName;
    std::atomic<int> statusValue{StatusOk};
    std::atomic<bool> cancelTaken{false};
    int step = 0;          // a Progress event is posted once per step + 1 calls
    int granularity = 100; // events per range, roughly
    int maximum = 0;       // the progress maximum last posted
    int counter = 0;       // thinning counter, 0 to step
};
