#pragma once
// The travel-time file of a run ("<run>.tt"): days from release to the first and last
// detection of each fish at every site of the pass.
#include "engine/ZDSequenceOutput.h"

class ZDTtOutput : public ZDSequenceOutput {
public:
    explicit ZDTtOutput(ZDOutputMaker* sink = nullptr) : ZDSequenceOutput(sink) {}

    // "pitcode", then each site's code twice.
    void writeHeader(const HistorySiteList& list) override;
    // The fish's travel-time line, for a fish with events.
    void writeFish(const FishHistory& history, const HistorySiteList& list) override;
};
