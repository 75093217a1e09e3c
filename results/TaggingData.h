#pragma once
// A data set of tagged fish: one or more populations, each a map of capture histories to
// the number of fish that share them, over a common number of periods.
#include "results/CaptureHistory.h"

#include <string>

class TaggingData {
public:
    virtual ~TaggingData() = default;
    virtual const std::string& fileName() const = 0;
    virtual const std::string& title() const = 0;
    virtual const std::string& populationName(int i) const = 0;
    virtual int numPeriods() const = 0;
    virtual int numPopulations() const = 0;
    // Histories span the occasions 1 to numPeriods() + 1 (the release, then one per period).
    virtual const CaptureHistoryMap& population(int i) const = 0;
};
