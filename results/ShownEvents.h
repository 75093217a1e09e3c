#pragma once
// The events of a run that the tracker's event table shows, without widgets. A shed tag
// lying in a detector gives hundreds of thousands of detections at one site: a table that
// cannot show them all keeps each site's first and last event, then the earliest of the
// others, so that the fish's later detections elsewhere are not hidden behind the repeats.
// It holds little more than it keeps, however many come. GUI thread; the tracker page owns
// one per run it lists.
#include "results/TrackerEvent.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

// At most `keep` of the events given to it: every event when there are no more; else the
// first and the last event of each site (by date), the earliest sites' first, and then the
// earliest of the rest. Events of the same date keep the order they came in.
class ShownEvents {
public:
    explicit ShownEvents(std::size_t keep) : keep(keep) {}
    void add(TrackerEvent event);
    // The number of events given.
    long long count() const { return added; }
    // The kept events, earliest first.
    std::vector<TrackerEvent> take();

private:
    struct Item {
        long long order = 0; // 1 for the first event given
        TrackerEvent event;
    };
    struct Span {
        Item first;
        Item last;
    };
    void cut(); // sorts the earliest and drops all but the first `keep`
    // Keeps the `keep` sites whose first events are the earliest.
    void cutSpans();

    std::size_t keep;
    long long added = 0;
    std::vector<Item> earliest; // at most 2 * keep
    // The first and last event of each site; of at most 2 * keep sites.
    std::vector<Span> spans;
    std::unordered_map<std::string, std::size_t> spanOfSite;
};
