// The interrogation file, read fish by fish, and the screening of each fish.
#include "engine/RunProcessor.h"

#include "config/DateTime.h"
#include "config/DetectorSpec.h"
#include "config/Site.h"
#include "config/TextHelpers.h"
#include "engine/FishHistory.h"
#include "engine/HistorySiteList.h"
#include "engine/ObsReadAhead.h"
#include "engine/ShortText.h"
#include "engine/TagTable.h"
#include "engine/ZDDravoOutput.h"
#include "engine/ZDErrors.h"
#include "engine/ZDErrorsOutput.h"
#include "engine/ZDObs.h"
#include "engine/ZDOutputMaker.h"
#include "engine/ZDSeqOutput.h"
#include "engine/ZDSequenceOutput.h"

#include <algorithm>
#include <sstream>

namespace {
std::string dateTimeText(double value) {
    std::ostringstream text;
    text << DateTime(value);
    return text.str();
}
} // namespace

int RunProcessor::processObservations(std::istream& file, TagTable& table,
                                      const HistorySiteList& sites) {
    unknownSites.clear();
    unknownSiteIndex.clear();
    FishHistory history(pass.cutoffs);
    ZDErrors errors;
    std::string tagId; // of the row that starts a fish
    int count = 0;
    int lineNumber = 0;
    bool filtered = false; // the fish in hand is one the filters kept out: read past it
    bool goodRowSeen = false;
    ObsReadAhead rows(file, ObsSiteLookup(pass.transSites));
    while (const ObsReadAhead::Row* next = rows.next()) {
        const ObsReadAhead::Row& row = *next;
        ++lineNumber;
        if (isCanceled())
            return 0;
        sink->addProgress(static_cast<std::int64_t>(row.lineSize) + 1);
        if (row.status == ObsReadAhead::Bad) {
            sink->message("Bad line: row " + toString(lineNumber), ZDOutputMaker::Warning);
            continue;
        }
        if (row.status == ObsReadAhead::Header)
            continue;
        goodRowSeen = true;

        const bool holdsFish = !history.tagId.empty();
        if (holdsFish && sameShortText(row.tagId, history.tagId)) {
            if (!filtered)
                addObservation(history, row.site, row.coils, row.time, row.found, lineNumber);
            continue;
        }
        if (holdsFish && std::string_view(history.tagId) > row.tagId) {
            reportUnknownSites();
            errorText = "Observation data must be sorted by tag id.";
            cancelFlag->store(1);
            return 0;
        }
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
    if (rows.failed()) {
        // The rows not read would be missing without a trace.
        raiseCancel(readFailureText(obsPath_, lineNumber + 1));
        return 0;
    }
    // Every fish would count as undetected without a word.
    if (!goodRowSeen)
        sink->message(noReadableRowsText(obsPath_), ZDOutputMaker::Error);
    if (!history.tagId.empty()) {
        if (!filtered && finishFish(history, sites, errors))
            ++count;
        table.eraseCurrent();
    }
    return count + processTagsWithoutObservations(table, sites);
}

void RunProcessor::addObservation(FishHistory& history, const ZDObs& row, int lineNumber) {
    ObsSiteLookup lookup(pass.transSites);
    addObservation(history, row.site, row.coils(), row.time,
                   lookup.find(row.site, row.coils(), row.time), lineNumber);
}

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
    int type = detector->type;
    if (type == EventType::S && found.transport) {
        if (pass.sampTrans)
            type = EventType::T;
    } else if (type == EventType::T && !found.transport) {
        type = EventType::U;
    }
    history.addDetection(site, detector->stage, type, time, time, 1);
}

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
    outputs.seqOutput->writeStage(history, 'r');
    history.sortEvents();
    history.truncateAfterRemoval();

    if (pass.adultMode) {
        if (pass.removeResidualizers && history.hasJuvenileAfterMigrationYear())
            errors.set(ZDErrors::JuvenileAfterMigrationYear);
        if (pass.cutoffCheck && history.hasEventBeforeCutoffNextYear(pass.residualCutoff))
            errors.set(ZDErrors::BeforeResidualizationCutoff);
    }
    history.assignStages(pass.adultMode ? FishHistory::StageRule::ByCutoff
                                        : FishHistory::StageRule::AllJuvenile);
    if (!history.allStagesKnown()) {
        errors.set(ZDErrors::StageUnknown);
        // Without a cut-off only the detectors give stages: the pass says how often not.
        if (pass.adultMode && pass.cutoffs.juvenileCutoff == -1 && pass.cutoffs.migrationYear == -1)
            unknownStageDetections +=
                std::count_if(history.events.begin(), history.events.end(),
                              [](const HistoryEvent& e) { return e.stage == Stage::Unknown; });
    }
    outputs.seqOutput->writeStage(history, 's');

    history.mergeEvents(pass.removalTrumps);
    outputs.seqOutput->writeStage(history, 'c');

    if (!pass.singleCoil)
        history.removeSingleHits();
    if (history.censorTransported() && history.transportMark &&
        *history.transportMark < history.events.size()) {
        const HistoryEvent& transport = history.events[*history.transportMark];
        sink->message("Censoring transported fish for detection downstream: " + history.tagId +
                          " " + (transport.site ? transport.site->shortName : std::string()) + " " +
                          dateTimeText(transport.last),
                      ZDOutputMaker::Warning);
    }
    if (pass.adultMode) {
        history.applyAdultCleanup(pass.anyRoute ? FishHistory::AdultCleanup::AnyRoute
                                                : FishHistory::AdultCleanup::LastAscent);
        outputs.seqOutput->writeStage(history, 't');
    }

    if (history.seenBeforeRelease())
        errors.set(ZDErrors::ObservedBeforeRelease);
    if (history.isOutOfSequence())
        errors.set(ZDErrors::OutOfSequence);
    if (pass.siteRel && !history.releasedToRiverAtFirstSite(sites))
        errors.set(ZDErrors::NotReturnedToRiver);
    for (const std::string& covariate : history.covariates) {
        if (pass.nullCovariate && covariate.empty())
            errors.set(ZDErrors::ZeroOrNullCovariate);
        if (pass.zeroCovariate && (covariate.empty() || toInt(covariate) == 0))
            errors.set(ZDErrors::ZeroOrNullCovariate);
    }
    if (pass.releaseDataCheck && history.releaseDate == -1)
        errors.set(ZDErrors::NoReleaseData);
    if (history.removedBeforeFirstSite(sites))
        errors.set(ZDErrors::RemovedBeforeFirstSite);
    if (pass.removeJacks && history.hasMinijack())
        errors.set(ZDErrors::Minijack);

    if (!errors.none()) {
        outputs.errorsOutput->writeErrors(errors);
        return false;
    }

    for (const auto& output : outputs.sequenceOutputs)
        output->writeFish(history, sites);
    history.buildColumns(sites);
    outputs.seqOutput->writeStage(history, 'm');
    if (history.hasEmptyCovariate())
        covariatesMissingFlag = true;
    outputs.dravoOutput->writeFish(history, sites);
    return true;
}
