#pragma once
// The capture history of one fish over occasions numbered from 1, and the map in which a
// population keeps its distinct histories with the number of fish that share each one.
#include <map>
#include <string>

class CaptureHistory {
public:
    virtual ~CaptureHistory() = default;
    virtual void setDetected(int p) = 0;
    virtual void setRemoved(int p) = 0;
    virtual bool isRemovedAt(int p) const = 0;
    virtual bool isDetected(int p) const = 0;
    virtual int lastPeriod() const = 0;
    virtual int firstPeriod() const = 0;
    virtual std::string toString() const = 0;
};

// Byte order of the toString() texts.
bool captureHistoryLess(const CaptureHistory& a, const CaptureHistory& b);

struct CaptureHistoryLess {
    bool operator()(const CaptureHistory* a, const CaptureHistory* b) const {
        return captureHistoryLess(*a, *b);
    }
};

// History -> number of fish with it. The histories belong to whoever filled the map.
using CaptureHistoryMap = std::map<const CaptureHistory*, int, CaptureHistoryLess>;
