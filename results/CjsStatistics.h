#pragma once
// The summary counts of one population that the Cormack-Jolly-Seber estimates need.
#include "results/CaptureHistory.h"
#include "results/OffsetVector.h"

class CjsStatistics {
public:
    // k is the number of periods; every history spans the occasions 1 to k + 1. The map and
    // its histories stay the caller's.
    CjsStatistics(const CaptureHistoryMap& histories, int k);
    virtual ~CjsStatistics() = default;

    OffsetVector<int> R; // 1..k: at occasion i and not removed there (released at i)
    OffsetVector<int> r; // 1..k: of R(i), seen again at a later occasion
    OffsetVector<int> m; // 2..k: caught at i, marked before i
};
