/*
 * Every build's own timer measures its slice against one static length shared by all builds.
 */
#include "app/results/BuildSteps.h"

#include <QCoreApplication>

#include <utility>

qint64 BuildSteps::sliceMs = defaultSliceMs;

void BuildSteps::setSliceMs(qint64 ms) {
    sliceMs = ms;
}

BuildSteps::BuildSteps(std::function<bool()> wanted) : wanted(std::move(wanted)) {
    slice.start();
}

void BuildSteps::step() {
    // With a slice of 0, every step lets the events through.
    if (slice.elapsed() >= sliceMs)
        letThrough();
}

void BuildSteps::letThrough() {
    if (beforeEvents)
        beforeEvents();
    QCoreApplication::processEvents();
    if (afterEvents)
        afterEvents();
    // Restarting after the pause hooks keeps their time out of the next slice.
    slice.restart();
    if (wanted && !wanted())
        throw GiveWay();
}

void BuildSteps::setPause(std::function<void()> before, std::function<void()> after) {
    beforeEvents = std::move(before);
    afterEvents = std::move(after);
}
