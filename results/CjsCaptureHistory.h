#pragma once
// A capture history as the Cormack-Jolly-Seber estimator sees it: marked occasions, the
// first detection, the last mark and at most one removal.
#include "results/CaptureHistory.h"

#include <string>
#include <vector>

class CjsCaptureHistory final : public CaptureHistory {
public:
    explicit CjsCaptureHistory(int numPeriods);

    void setDetected(int p) override;
    void setRemoved(int p) override;
    bool isRemovedAt(int p) const override { return removalPeriod_ != 0 && p == removalPeriod_; }
    bool isDetected(int p) const override {
        return p >= 1 && p <= numPeriods_ && marks_[static_cast<std::size_t>(p)];
    }
    int lastPeriod() const override { return lastPeriod_; }
    int firstPeriod() const override { return firstPeriod_; }
    // "0" unmarked, "2" the removal, "1" any other mark; one code per occasion, blank-separated.
    std::string toString() const override;

    int numPeriods() const { return numPeriods_; }

private:
    int numPeriods_;
    std::vector<char> marks_; // index p for occasion p; index 0 unused
    int firstPeriod_ = 0;
    int lastPeriod_ = 0;
    int removalPeriod_ = 0;
};
