/*
 * Implements the throttle: add folds each report into the held state and says whether it is due,
 * and post sends that state as up to three events and restarts the interval. The caller decides
 * when to call post, either on a true from add or from its own check of due.
 */
#include "engine/ProgressThrottle.h"

#include "engine/ComputationEvent.h"

// Setting the last post one interval back makes the first report of a job due at once.
ProgressThrottle::ProgressThrottle() : lastPost(Clock::now() - interval) {}

bool ProgressThrottle::add(int kind, const QString& text, int maximum, int v) {
    switch (kind) {
    case ComputationEvent::ProgressRange:
        // A new range resets the dialog: a value before it no longer shows.
        rangeHeld = true;
        rangeMaximum = maximum;
        valueHeld = false;
        break;
    case ComputationEvent::Label:
        labelHeld = true;
        label = text;
        break;
    case ComputationEvent::Progress:
        valueHeld = true;
        value = v;
        break;
    default:
        // Other kinds leave the held state as it is and are never reported due.
        return false;
    }
    return due();
}

bool ProgressThrottle::due() const {
    return held() && Clock::now() - lastPost >= interval;
}

void ProgressThrottle::post(const Send& send) {
    if (!held())
        return;
    if (rangeHeld)
        send(ComputationEvent::ProgressRange, QString(), rangeMaximum, 0);
    if (labelHeld)
        send(ComputationEvent::Label, label, 0, 0);
    if (valueHeld)
        send(ComputationEvent::Progress, QString(), 0, value);
    clear();
    lastPost = Clock::now();
}

void ProgressThrottle::clear() {
    rangeHeld = labelHeld = valueHeld = false;
    label = QString();
}
