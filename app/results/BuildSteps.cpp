#include "app/results/BuildSteps.h"

#include <QCoreApplication>

#include <utility>

qint64 BuildSteps::sliceMs = 40;

void BuildSteps::setSliceMs(qint64 ms) {
    sliceMs = ms;
}

BuildSteps::BuildSteps(std::function<bool()> wanted) : wanted(std::move(wanted)) {
    slice.start();
}

void BuildSteps::step() {
    if (slice.elapsed() < sliceMs)
        return;
    QCoreApplication::processEvents();
    slice.restart();
    if (wanted && !wanted())
        throw GiveWay();
}
