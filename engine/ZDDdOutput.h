#pragma once
// The detection-date file of a run ("<run>.dd"): first and last detection date of each
// fish at every site of the pass, as Julian dates.
#include "engine/ZDSequenceOutput.h"

class ZDDdOutput : public ZDSequenceOutput {
public:
    explicit ZDDdOutput(ZDOutputMaker* sink = nullptr) : ZDSequenceOutput(sink) {}

    // "pitcode rel", then each site's code twice.
    void writeHeader(const HistorySiteList& list) override;
    // The fish's detection-date line, for a fish with events.
    void writeFish(const FishHistory& history, const HistorySiteList& list) override;
};
