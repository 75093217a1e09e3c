/*
 * Writes the travel-time file: the site-code header, then one line per fish with events, built in
 * a reused member buffer and written in one call.
 */
#include "engine/ZDTtOutput.h"

#include "engine/FishHistory.h"
#include "engine/HistorySiteList.h"

void ZDTtOutput::writeHeader(const HistorySiteList& list) {
    writeSiteHeader("pitcode", list);
}

void ZDTtOutput::writeFish(const FishHistory& history, const HistorySiteList& list) {
    if (!isOpen() || history.events.empty())
        return;
    line.clear();
    history.appendTravelTimeLine(line, list);
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}
