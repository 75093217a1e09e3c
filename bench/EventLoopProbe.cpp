/*
 * Measures how long the GUI thread takes to answer. A background thread posts a time-stamped event
 * to this object about every 5 ms, plus scheduled actions when they fall due, and records each
 * posting time in inFlight. Delivery on the GUI thread pops the oldest time and updates the
 * longest wait, runs any action, then rechecks waitUntil's condition. The mutex guards the state
 * both threads share, and a GUI-thread timer measures tick gaps on its own.
 */
#include "bench/EventLoopProbe.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

namespace {

// An event posted to the GUI thread from the probe's thread, stamped with the time it was
// posted; it may carry something to do on delivery.
class ProbeEvent : public QEvent {
public:
    static const QEvent::Type kind = QEvent::Type(QEvent::User + 240);
    explicit ProbeEvent(std::function<void()> action = {})
        : QEvent(kind), posted(EventLoopProbe::Clock::now()), action(std::move(action)) {}
    EventLoopProbe::Clock::time_point posted;
    std::function<void()> action;
};

// Prints the stack of the thread it interrupts.
void printStack(int) {
    void* frames[64];
    const int depth = backtrace(frames, 64);
    static const char head[] = "-- the window's thread, a probe waiting:\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, head, sizeof head - 1);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
}

} // namespace

// guiThread is declared before thread, so it is set before loop() can read it.
EventLoopProbe::EventLoopProbe() : guiThread(pthread_self()), thread([this] { loop(); }) {
    if (const char* trace = std::getenv("ZANDOR_BENCH_STALL_TRACE")) {
        // atof gives 0 for text that is not a number, and like any value not above 0 that turns
        // tracing off.
        traceAfter = std::atof(trace);
        // The first backtrace loads what it needs; not inside the signal.
        void* frame[1];
        backtrace(frame, 1);
        std::signal(SIGUSR2, printStack);
    }
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    connect(&ticks, &QTimer::timeout, this, [this] { tick(); });
    sinceTick.start();
    ticks.start();
}

EventLoopProbe::~EventLoopProbe() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
    QCoreApplication::removePostedEvents(this);
}

bool EventLoopProbe::waitUntil(const std::function<bool()>& done, double timeoutSeconds) {
    if (done())
        return true;
    QEventLoop loop;
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(timeoutSeconds));
    check = [&] {
        if (done() || Clock::now() > deadline)
            loop.quit();
    };
    loop.exec();
    // Cleared before the captured locals go out of scope, so a later delivery never calls into
    // them.
    check = {};
    return done();
}

double EventLoopProbe::longestWait() const {
    std::lock_guard<std::mutex> lock(mutex);
    if (inFlight.empty())
        return longest;
    // For example, a probe posted at 1 s, reset at 3 s, with now at 4 s, counts 1 s, not 3.
    const Clock::time_point oldest = std::max(inFlight.front(), resetAt);
    return std::max(longest, std::chrono::duration<double>(Clock::now() - oldest).count());
}

double EventLoopProbe::longestTickGap() const {
    // A gap still open counts as well.
    return double(std::max(longestGap, sinceTick.nsecsElapsed())) * 1e-9;
}

void EventLoopProbe::resetLongestWait() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        resetAt = Clock::now();
    }
    longest = 0;
    longestGap = 0;
    sinceTick.restart();
}

void EventLoopProbe::dropActions() {
    std::lock_guard<std::mutex> lock(mutex);
    // The queue, the posted events and inFlight are cleared together under the mutex, which the
    // probe thread holds while posting, so inFlight stays matched to the events still to come.
    pending.clear();
    QCoreApplication::removePostedEvents(this, ProbeEvent::kind);
    inFlight.clear();
}

void EventLoopProbe::postAfter(double delay, std::function<void()> action) {
    std::lock_guard<std::mutex> lock(mutex);
    pending.push_back({Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(delay)),
                       std::move(action)});
    wake.notify_all();
}

void EventLoopProbe::customEvent(QEvent* event) {
    if (event->type() != ProbeEvent::kind)
        return;
    auto* probe = static_cast<ProbeEvent*>(event);
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!inFlight.empty())
            inFlight.pop_front();
        const Clock::time_point from = std::max(probe->posted, resetAt);
        longest = std::max(longest, std::chrono::duration<double>(Clock::now() - from).count());
    }
    // Runs outside the lock, so an action may call postAfter or dropActions without deadlocking.
    if (probe->action)
        probe->action();
    if (check)
        check();
}

void EventLoopProbe::tick() {
    longestGap = std::max(longestGap, sinceTick.nsecsElapsed());
    sinceTick.restart();
}

void EventLoopProbe::traceStall(Clock::time_point now) {
    if (traceAfter <= 0 || inFlight.empty())
        return;
    // Counting from tracedAt as well traces a long stall once per threshold: with 2 s, a probe
    // waiting 7 s triggers near 2, 4 and 6 s.
    const Clock::time_point since = std::max({inFlight.front(), resetAt, tracedAt});
    if (std::chrono::duration<double>(now - since).count() < traceAfter)
        return;
    tracedAt = now;
    // The handler runs on the GUI thread itself, so the stack it prints is that thread's.
    pthread_kill(guiThread, SIGUSR2);
}

void EventLoopProbe::loop() {
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        // Passes are at most 5 ms apart, and closer together when an action falls due sooner.
        auto next = Clock::now() + std::chrono::milliseconds(5);
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->at <= Clock::now()) {
                inFlight.push_back(Clock::now());
                QCoreApplication::postEvent(this, new ProbeEvent(std::move(it->action)));
                it = pending.erase(it);
            } else {
                next = std::min(next, it->at);
                ++it;
            }
        }
        inFlight.push_back(Clock::now());
        QCoreApplication::postEvent(this, new ProbeEvent());
        traceStall(Clock::now());
        // The wait releases the mutex; postAfter's notify ends it early so that a new action is
        // scheduled at once.
        wake.wait_until(lock, next);
    }
}
