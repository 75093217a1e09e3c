/*
 * Writes the detection-date file: a site header led by "pitcode rel", then one line per fish that
 * has events, built in a reused buffer.
 */
#include "engine/ZDDdOutput.h"

#include "engine/FishHistory.h"
#include "engine/HistorySiteList.h"

void ZDDdOutput::writeHeader(const HistorySiteList& list) {
    writeSiteHeader("pitcode rel", list);
}

void ZDDdOutput::writeFish(const FishHistory& history, const HistorySiteList& list) {
    if (!isOpen() || history.events.empty())
        return;
    line.clear();
    history.appendDetectionDateLine(line, list);
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}
