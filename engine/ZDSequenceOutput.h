#pragma once
// A per-run output with one line per fish over the sites of the pass: the detection-date
// and travel-time files.
#include "engine/ZDFileOutput.h"

#include <string>

class FishHistory;
class HistorySiteList;

class ZDSequenceOutput : public ZDFileOutput {
public:
    explicit ZDSequenceOutput(ZDOutputMaker* sink = nullptr) : ZDFileOutput(sink) {}

    // The header line; none by default.
    virtual void writeHeader(const HistorySiteList& list);
    virtual void writeFish(const FishHistory& history, const HistorySiteList& list) = 0;

protected:
    // The header line of the two files: its lead, then each site's code twice (first and
    // last detection).
    void writeSiteHeader(const char* lead, const HistorySiteList& list);

    std::string line; // the line of the fish being written, kept for the next fish
};
