#pragma once
// One entry of a fish's history: a detection at a project site, a removal made from a
// recapture or mortality record, or a capture-history column.
#include "config/EventType.h"
#include "config/Stage.h"

#include <iosfwd>
#include <string>

class Site;

class HistoryEvent {
public:
    HistoryEvent() = default;
    HistoryEvent(const Site* site, int stage, int type, double first, double last, int hits)
        : site(site), stage(stage), type(type), first(first), last(last), hits(hits) {}

    // Stands for "no event" in results and column lists: no site, unknown stage, type N,
    // times and hits 0.
    static const HistoryEvent nullEvent;

    // Only site, stage, type, first, last and hits count; removal mark, ocean years and
    // text do not.
    bool operator==(const HistoryEvent& other) const {
        return site == other.site && stage == other.stage && type == other.type &&
               first == other.first && last == other.last && hits == other.hits;
    }
    bool operator!=(const HistoryEvent& other) const { return !(*this == other); }
    bool isNull() const { return *this == nullEvent; }

    const Site* site = nullptr; // not owned; belongs to the sites configuration
    int stage = Stage::Unknown;
    int type = EventType::N;
    double first = 0; // Julian dates
    double last = 0;
    int hits = 0;
    bool isRemoval = false;
    int oceanYears = 0;
    std::string text; // removal events: the river km of the record, may be empty
};

// "NULL" for the null event, else code.stage.type, e.g. "mc.J.R" ("lf" without a site).
std::ostream& operator<<(std::ostream& out, const HistoryEvent& event);
