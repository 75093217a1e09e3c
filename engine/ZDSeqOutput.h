#pragma once
// The sequence file of a run ("<run>.seq"): the history of each fish at the stages of its
// screening, one line per stage, for tracing how a history was shaped.
#include "engine/ZDFileOutput.h"

class FishHistory;

class ZDSeqOutput : public ZDFileOutput {
public:
    explicit ZDSeqOutput(ZDOutputMaker* sink = nullptr) : ZDFileOutput(sink) {}

    bool open(const std::string& base) override;

    // The stage letter, "1" or "0" for out of sequence, and the history's text. Only for a
    // fish that has events; the final stage "m" (after the columns are built, when the
    // history always holds columns) only for a fish that had events when it was read.
    void writeStage(const FishHistory& history, char letter);

private:
    std::string readTag; // tag of the last fish whose "r" stage had events
};
