/*
 * Gives the default empty header and the site header line, skipped while the file is closed.
 */
#include "engine/ZDSequenceOutput.h"

#include "config/Site.h"
#include "engine/HistorySiteList.h"

void ZDSequenceOutput::writeHeader(const HistorySiteList&) {}

void ZDSequenceOutput::writeSiteHeader(const char* lead, const HistorySiteList& list) {
    if (!isOpen())
        return;
    out << lead;
    for (const Site* site : list.sites) {
        // A null site still writes its two (empty) fields.
        const std::string code = site ? site->code : std::string();
        out << ' ' << code << ' ' << code;
    }
    out << '\n';
}
