#include "engine/ZDSequenceOutput.h"

void ZDSequenceOutput::writeHeader(const HistorySiteList&) {}
