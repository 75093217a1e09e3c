/*
 * Equal texts compare equal, so such histories share one CaptureHistoryMap key.
 */
#include "results/CaptureHistory.h"

bool captureHistoryLess(const CaptureHistory& a, const CaptureHistory& b) {
    return a.toString() < b.toString();
}
