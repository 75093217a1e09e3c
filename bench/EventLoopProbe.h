#pragma once
// The two measures of how long the GUI thread's event loop takes to answer, used by
// zandor-bench window:
// - a probe thread that posts an event every 5 ms behind whatever is queued for the GUI
//   thread and notes the longest time one waited to be delivered, as the user's input waits
//   (it also posts actions at given times, as the user's clicks);
// - a timer in the GUI thread that notes the longest gap between its ticks, the same measure
//   taken inside the program (the toolkit holds timers back while posted events keep coming,
//   so this gap can be longer than a probe's wait, never much shorter).
// With ZANDOR_BENCH_STALL_TRACE set to a number of seconds, the probe thread has the GUI
// thread print its stack to stderr once it has left a probe waiting that long (once per
// wait, then every further such time), to find what holds the window.
// Build and use it in the GUI thread; its thread ends with it.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

class EventLoopProbe : public QObject {
public:
    using Clock = std::chrono::steady_clock;

    EventLoopProbe();
    ~EventLoopProbe() override;

    // Runs the event loop until `done` (checked at every probe delivered) or the timeout.
    bool waitUntil(const std::function<bool()>& done, double timeoutSeconds);
    // The longest wait of a probe since the last reset, in seconds: a probe posted before the
    // reset counts from the reset on, one not delivered yet up to now.
    double longestWait() const;
    // The longest gap between two ticks of the GUI thread's timer since the last reset, in
    // seconds (the timer's interval of 5 ms included).
    double longestTickGap() const;
    // Resets both measures.
    void resetLongestWait();
    // Drops the actions not delivered yet.
    void dropActions();
    // Posts `action` `delay` seconds from now.
    void postAfter(double delay, std::function<void()> action);

protected:
    void customEvent(QEvent* event) override;

private:
    struct Pending {
        Clock::time_point at;
        std::function<void()> action;
    };

    void loop();
    void tick();
    // The GUI thread's stack, when the oldest probe has waited past the trace's threshold.
    void traceStall(Clock::time_point now);

    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::vector<Pending> pending;
    std::deque<Clock::time_point> inFlight; // posting times of the probes not delivered yet
    Clock::time_point resetAt;
    double longest = 0;
    std::function<void()> check;
    QTimer ticks;
    QElapsedTimer sinceTick;
    qint64 longestGap = 0; // nanoseconds
    double traceAfter = 0; // seconds; 0: no traces
    Clock::time_point tracedAt;
    pthread_t guiThread;
    std::thread thread;
};
