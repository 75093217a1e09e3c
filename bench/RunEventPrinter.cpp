/*
 * Turns the computation worker's events into output lines and records the first end of the run.
 * customEvent writes each message and error text as a Latin-1 line. It keeps only the kind of the
 * first Finished or Canceled event and the shared clock's time at that moment, which ended,
 * finished and seconds then report.
 */
#include "bench/RunEventPrinter.h"

#include "engine/ComputationEvent.h"

RunEventPrinter::RunEventPrinter(std::FILE* out, const QElapsedTimer& clock)
    : out(out), clock(clock) {}

bool RunEventPrinter::finished() const {
    return endKind == ComputationEvent::Finished;
}

void RunEventPrinter::customEvent(QEvent* event) {
    if (!ComputationEvent::isComputationEvent(event))
        return;
    const auto* computation = static_cast<const ComputationEvent*>(event);
    switch (static_cast<int>(event->type())) {
    case ComputationEvent::Message:
    case ComputationEvent::Error: {
        const QByteArray text = computation->text.toLatin1();
        std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), out);
        std::fputc('\n', out);
        // Flushing after each line lets the output appear while the run is still going on.
        std::fflush(out);
        break;
    }
    case ComputationEvent::Finished:
    case ComputationEvent::Canceled:
        // A run that missed covariates after a cancel posts a second Canceled event.
        if (endKind == 0) {
            endKind = static_cast<int>(event->type());
            endNanoseconds = clock.nsecsElapsed();
        }
        break;
    default:
        break;
    }
}
