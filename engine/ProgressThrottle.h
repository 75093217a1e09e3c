#pragma once
// Thins a worker's progress reports by time across its whole job: a job of a thousand short
// passes reports ranges, labels and values far faster than a progress dialog can show them,
// and every event the window takes costs it a repaint. The throttle keeps the latest state
// the reports bring the dialog to (the last range begun, the last label, the last value since
// that range) and lets it out at most once per interval, as the few events that bring the
// dialog to that state. A report after a quiet interval goes out at once, so a slow job shows
// every report its range thinning lets through.
//
// Owned by the worker; used under the worker's report lock (its thread and its flusher).
#include <QString>

#include <chrono>
#include <functional>

class ProgressThrottle {
public:
    using Clock = std::chrono::steady_clock;
    // What posts one event: its kind (ComputationEvent::Kind), text, maximum and value.
    using Send = std::function<void(int kind, const QString& text, int maximum, int value)>;

    static constexpr std::chrono::milliseconds interval{50};

    ProgressThrottle();

    // Takes a Label, ProgressRange or Progress report into the state held; true when the
    // state is due to go out.
    bool add(int kind, const QString& text, int maximum, int value);
    // True when a state is held and the interval since the last one went out has passed.
    bool due() const;
    // Sends the state held, in this order: the range (when one began since the last
    // state went out), the label (when one came), the value (when one came after that
    // range). Then nothing is held.
    void post(const Send& send);
    // Forgets the state held, as at the start of a job.
    void clear();

private:
    bool held() const { return rangeHeld || labelHeld || valueHeld; }

    bool rangeHeld = false;
    int rangeMaximum = 0;
    bool labelHeld = false;
    QString label;
    bool valueHeld = false;
    int value = 0;
    Clock::time_point lastPost;
};
