/*
 * Uses each Kind value directly as the QEvent type.
 */
#include "engine/ComputationEvent.h"

ComputationEvent::ComputationEvent(Kind kind, const QString& source, const QString& text,
                                   int progressMaximum, int progressValue)
    : QEvent(static_cast<QEvent::Type>(kind)), text(text), source(source),
      progressMaximum(progressMaximum), progressValue(progressValue) {}

ComputationEvent::~ComputationEvent() = default;

bool ComputationEvent::isComputationEvent(const QEvent* event) {
    // Relies on the seven kinds being consecutive, from Finished 1001 to Canceled 1007; a kind
    // outside that range is not recognised.
    return event && event->type() >= static_cast<QEvent::Type>(Finished) &&
           event->type() <= static_cast<QEvent::Type>(Canceled);
}
