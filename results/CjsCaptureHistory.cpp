/*
 * Stores one mark per occasion with the first detection, the last mark and the removal occasion;
 * occasions outside 1..numPeriods are ignored.
 */
#include "results/CjsCaptureHistory.h"

#include <algorithm>

// A negative count becomes 0, leaving only the unused slot 0.
CjsCaptureHistory::CjsCaptureHistory(int numPeriods)
    : numPeriods_(std::max(numPeriods, 0)), marks_(static_cast<std::size_t>(numPeriods_) + 1, 0) {}

void CjsCaptureHistory::setDetected(int p) {
    if (p < 1 || p > numPeriods_)
        return;
    marks_[static_cast<std::size_t>(p)] = 1;
    if (p > lastPeriod_)
        lastPeriod_ = p;
    if (firstPeriod_ == 0)
        firstPeriod_ = p;
}

void CjsCaptureHistory::setRemoved(int p) {
    if (p < 1 || p > numPeriods_)
        return;
    marks_[static_cast<std::size_t>(p)] = 1;
    // A removal becomes the last occasion and, unlike a detection, never sets firstPeriod_.
    lastPeriod_ = p;
    removalPeriod_ = p;
}

std::string CjsCaptureHistory::toString() const {
    std::string text;
    if (numPeriods_ > 0)
        text.reserve(static_cast<std::size_t>(numPeriods_) * 2 - 1);
    for (int p = 1; p <= numPeriods_; ++p) {
        if (p > 1)
            text += ' ';
        // Detected at 1 and removed at 3 of 3 occasions gives "1 0 2".
        text += !marks_[static_cast<std::size_t>(p)] ? '0' : (p == removalPeriod_ ? '2' : '1');
    }
    return text;
}
