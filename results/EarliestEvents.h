#pragma once
// The earliest events of a run that the tracker's event table shows, without widgets. A
// shed tag lying in a detector gives hundreds of thousands of detections: the table keeps
// the earliest few, and holds little more than those however many come. GUI thread; the
// tracker page owns one per run it lists.
#include "results/TrackerEvent.h"

#include <cstddef>
#include <utility>
#include <vector>

// The earliest of the events given to it, at most `keep`, by date; events of the same date
// keep the order they came in.
class EarliestEvents {
public:
    explicit EarliestEvents(std::size_t keep) : keep(keep) {}
    void add(TrackerEvent event);
    // The number of events given.
    long long count() const { return added; }
    // The kept events, earliest first.
    std::vector<TrackerEvent> take();

private:
    void cut(); // sorts and drops all but the first `keep`

    std::size_t keep;
    long long added = 0;
    std::vector<std::pair<long long, TrackerEvent>> kept; // with the order they came in
};
