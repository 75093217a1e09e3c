#pragma once
// The receiver of the capture-history worker's events in the benchmark, in place of the
// main window: it prints every message and error text as the status window would show it,
// and notes when the run ended and how.
#include <QElapsedTimer>
#include <QObject>

#include <cstdio>

class RunEventPrinter : public QObject {
public:
    // `clock` measures the run; its time is taken when the first Finished or Canceled
    // event arrives.
    RunEventPrinter(std::FILE* out, const QElapsedTimer& clock);

    bool ended() const { return endKind != 0; }
    bool finished() const;
    // Seconds from the start of the clock to the end of the run.
    double seconds() const { return double(endNanoseconds) * 1e-9; }

protected:
    void customEvent(QEvent* event) override;

private:
    std::FILE* out;
    const QElapsedTimer& clock;
    int endKind = 0;
    qint64 endNanoseconds = 0;
};
