#include "results/CjsStatistics.h"

CjsStatistics::CjsStatistics(const CaptureHistoryMap& histories, int k)
    : R(1, k, 0), r(1, k, 0), m(2, k, 0) {
    for (const auto& [history, count] : histories) {
        const int last = history->lastPeriod();
        // A fish counts as marked before i when any earlier occasion is marked, a removal
        // included, so a fish first caught and removed at one occasion is no recapture.
        bool markedBefore = false;
        for (int i = 1; i <= k; ++i) {
            if (!history->isDetected(i))
                continue;
            if (markedBefore)
                m(i) += count;
            if (!history->isRemovedAt(i)) {
                R(i) += count;
                if (i < last)
                    r(i) += count;
            }
            markedBefore = true;
        }
    }
}
