/*
 * The default operations only store the reported progress and label in the public fields; message
 * must be supplied by a subclass.
 */
#include "engine/ZDOutputMaker.h"

ZDOutputMaker::~ZDOutputMaker() = default;

void ZDOutputMaker::setProgressRange(int n) {
    range = n;
}

void ZDOutputMaker::setProgress(int n) {
    value = n;
}

void ZDOutputMaker::setLabel(const std::string& text) {
    label = text;
}

void ZDOutputMaker::startProgress(std::int64_t total) {
    totalBytes = total;
    doneBytes = 0;
}

void ZDOutputMaker::addProgress(std::int64_t n) {
    doneBytes += n;
}
