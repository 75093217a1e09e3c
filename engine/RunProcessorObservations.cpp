// The interrogation file, read fish by fish; each fish handed to the screen, and written.
#include "engine/RunProcessor.h"

#include "config/DateTime.h"
#include "config/DetectorSpec.h"
#include "config/Site.h"
#include "config/Stage.h"
#include "config/TextHelpers.h"
#include "engine/FishHistory.h"
#include "engine/HistorySiteList.h"
#include "engine/ObsReadAhead.h"
#include "engine/ShortText.h"
#include "engine/TagTable.h"
#include "engine/ZDDravoOutput.h"
#include "engine/ZDErrors.h"
#include "engine/ZDErrorsOutput.h"
#include "engine/ZDOutputMaker.h"
#include "engine/ZDSeqOutput.h"
#include "engine/ZDSequenceOutput.h"

#include <algorithm>
#include <sstream>

namespace {
// Formats a date-time value through DateTime's stream output, for the messages.
std::string dateTimeText(double value) {
    std::ostringstream text;
    text << DateTime(value);
    return text.str();
}
} // namespace

// Returns how many fish passed the screen and were written, plus whatever
// processTagsWithoutObservations adds. Returns 0 when canceled, when the tag ids are out of order,
// or when the read fails.
int RunProcessor::processObservations(std::istream& file, TagTable& table,
                                      const HistorySiteList& sites, ReadMode mode) {
    // Clears the unknown-site tally first, so that counts from an earlier file are not reported
    // with this one.
    unknownSites.clear();
    unknownSiteIndex.clear();
    FishHistory history(pass.cutoffs);
    ZDErrors errors;
    std::string tagId; // of the row that starts a fish
    int count = 0;
    int lineNumber = 0;
    bool filtered = false; // the fish in hand is one the filters kept out: read past it
    bool goodRowSeen = false;
    ObsReadAhead rows(file, ObsSiteLookup(pass.transSites), mode);
    while (const ObsReadAhead::Row* next = rows.next()) {
        const ObsReadAhead::Row& row = *next;
        ++lineNumber;
        if (isCanceled())
            return 0;
        // Counts the line's bytes plus one for its line feed.
        sink->addProgress(static_cast<std::int64_t>(row.lineSize) + 1);
        if (row.status == ObsReadAhead::Bad) {
            sink->message("Bad line: row " + toString(lineNumber), ZDOutputMaker::Warning);
            continue;
        }
        if (row.status == ObsReadAhead::Header)
            continue;
        goodRowSeen = true;

        // An empty tag id means no fish is held yet. A filtered fish still sets it, so the order
        // check below covers it too.
        const bool holdsFish = !history.tagId.empty();
        if (holdsFish && sameShortText(row.tagId, history.tagId)) {
            if (!filtered)
                addObservation(history, row.site, row.coils, row.time, row.found, lineNumber);
            continue;
        }
        // A tag id below the one in hand means the file is not sorted. Unknown sites seen so far
        // are still reported before the run is canceled.
        if (holdsFish && std::string_view(history.tagId) > row.tagId) {
            reportUnknownSites();
            errorText = "Observation data must be sorted by tag id.";
            cancelFlag->store(1);
            return 0;
        }
        // A new tag id ends the fish in hand. It is screened and written, unless filtered, and its
        // table entry is erased so the table's later walks pass over it.
        if (holdsFish) {
            if (!filtered && finishFish(history, sites, errors))
                ++count;
            table.eraseCurrent();
        }
        tagId.assign(row.tagId.data(), row.tagId.size());
        // A tag in the table passed the filters; one of its tagging rows may not have.
        filtered = !filteredTags.empty() && !table.find(tagId) && isFilteredTag(tagId);
        if (filtered) {
            history.setTagId(tagId); // kept only for the order of the tag ids
            continue;
        }
        startFish(history, tagId, table, errors);
        addObservation(history, row.site, row.coils, row.time, row.found, lineNumber);
    }
    reportUnknownSites();
    // A read error cancels the run, and the message names the line after the last one read.
    if (rows.failed()) {
        // The rows not read would be missing without a trace.
        raiseCancel(readFailureText(obsPath_, lineNumber + 1));
        return 0;
    }
    // Every fish would count as undetected without a word.
    if (!goodRowSeen)
        sink->message(noReadableRowsText(obsPath_), ZDOutputMaker::Error);
    // The last fish has no following row to end it, so it is finished here.
    if (!history.tagId.empty()) {
        if (!filtered && finishFish(history, sites, errors))
            ++count;
        table.eraseCurrent();
    }
    return count + processTagsWithoutObservations(table, sites);
}

// A row without a detector draws a warning naming its line and is dropped. A row with a detector
// but no site is only tallied. Any other row adds one detection with its time as both times.
void RunProcessor::addObservation(FishHistory& history, std::string_view siteCode,
                                  std::string_view coils, double time,
                                  const ObsSiteLookup::Result& found, int lineNumber) {
    const DetectorSpec* detector = found.detector;
    if (!detector) {
        sink->message("Unable to find detector for observation (line " + toString(lineNumber) +
                          "): " + std::string(siteCode) + ", " + std::string(coils) + ", " +
                          dateTimeText(time),
                      ZDOutputMaker::Warning);
        return;
    }
    const Site* site = found.site;
    if (!site) {
        countUnknownSite(siteCode);
        return;
    }
    history.addDetection(site, detector->stage,
                         screen->detectionType(detector->type, found.transport), time, time, 1);
}

// Example: for the codes A, A, B, A, the first A gets index 0 and count 1. The second A matches
// the back entry and makes 2. B is added with 1. The last A misses the back, the index finds 0,
// and A ends at 3.
void RunProcessor::countUnknownSite(std::string_view siteCode) {
    // The rows of one site mostly come one after another.
    if (!unknownSites.empty() && unknownSites.back().first == siteCode) {
        ++unknownSites.back().second;
        return;
    }
    const auto [at, added] = unknownSiteIndex.emplace(std::string(siteCode), unknownSites.size());
    if (added)
        unknownSites.emplace_back(std::string(siteCode), 0);
    ++unknownSites[at->second].second;
}

// Gives one error per unknown code, in the order first seen. It then clears the tally, so a later
// call does not report the same rows again.
void RunProcessor::reportUnknownSites() {
    for (const auto& [code, rows] : unknownSites)
        sink->message("Unable to find site for \"" + code + "\" (" + std::to_string(rows) +
                          (rows == 1 ? " row)" : " rows)"),
                      ZDOutputMaker::Error);
    unknownSites.clear();
    unknownSiteIndex.clear();
}

bool RunProcessor::finishFish(FishHistory& history, const HistorySiteList& sites,
                              ZDErrors& errors) {
    // A fish the screen rejects has its errors written and is not counted.
    if (!screen->screen(history, errors, *this)) {
        outputs.errorsOutput->writeErrors(errors);
        return false;
    }
    if (history.hasEmptyCovariate())
        covariatesMissingFlag = true;
    outputs.dravoOutput->writeFish(history, sites);
    return true;
}

void RunProcessor::stage(const FishHistory& history, char letter) {
    outputs.seqOutput->writeStage(history, letter);
    // With its stages: without a cut-off only the detectors give stages in adult mode, and the
    // pass says how often they did not.
    if (letter == 's' && pass.adultMode && pass.cutoffs.juvenileCutoff == -1 &&
        pass.cutoffs.migrationYear == -1)
        unknownStageDetections +=
            std::count_if(history.events.begin(), history.events.end(),
                          [](const HistoryEvent& e) { return e.stage == Stage::Unknown; });
}

void RunProcessor::censored(const FishHistory& history, const HistoryEvent& transport) {
    // The site name is empty when the transport event has no site.
    sink->message("Censoring transported fish for detection downstream: " + history.tagId + " " +
                      (transport.site ? transport.site->shortName : std::string()) + " " +
                      dateTimeText(transport.last),
                  ZDOutputMaker::Warning);
}

void RunProcessor::passed(const FishHistory& history) {
    // Each sequence output gets the fish, with the screen's sites.
    for (const auto& output : outputs.sequenceOutputs)
        output->writeFish(history, screen->sites());
}
