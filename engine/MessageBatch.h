#pragma once
// Gathers the message lines a worker reports into one Message event per short interval, so
// that a run reporting hundreds of thousands of lines posts a few dozen events a second
// instead of one a line. The event's text is the lines in order with a '\n' between each
// two, which the status window appends as those lines.
//
// It also keeps the worker from running far ahead of its receiver: the lines posted but not
// yet delivered are counted (an event gives its lines back when the receiver's queue deletes
// it, after delivery), and a post waits while too many are waiting, so that the receiver's
// queue never holds more than a fraction of a second of work and a cancel is answered at
// once. The wait ends as soon as the run is cancelled. So a receiver must take its events
// while the worker runs, or cancel the worker before it waits for it to end.
//
// Owned by the worker; used by one thread at a time (the capture-history worker's thread and
// its flusher, under its report lock).
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class MessageBatch {
public:
    using Clock = std::chrono::steady_clock;

    // Lines are posted at most once per interval, unless a batch fills up first.
    static constexpr std::chrono::milliseconds interval{50};
    static constexpr int maxLines = 8192;
    // Lines posted and not yet delivered after which a post waits.
    static constexpr long long maxWaiting = 32768;

    MessageBatch();

    // Adds a line (not a null text); true when the lines gathered are due to be posted.
    bool add(const QString& line);
    // True when lines are gathered and the interval since the last post has passed.
    bool due() const;

    // Posts the gathered lines as one Message event from `source` to `receiver`. First waits
    // while the receiver has too many lines still to take, unless `canceled` is true.
    void post(QObject* receiver, const QString& source, const std::function<bool()>& canceled);

private:
    QString text;
    int lines = 0;
    Clock::time_point lastPost;
    std::shared_ptr<std::atomic<long long>> waitingLines;
};
