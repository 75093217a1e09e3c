/*
 * Carries a fish's history through sorting, truncation, stage assignment, merging and the
 * transport and adult clean-ups, and checks it along the way. It builds the columns only when no
 * flag is set. The constructor writes the pass's U code and adult coding into the process-wide
 * code table, so the screen made last decides how every fish's columns are coded.
 */
#include "engine/FishScreen.h"

#include "config/TextHelpers.h"
#include "engine/FishHistory.h"
#include "engine/HistoryCodeTable.h"
#include "engine/ZDErrors.h"

// The default trace ignores every call, so the two-argument screen runs the same steps with
// nothing reported.
void FishScreen::Trace::stage(const FishHistory&, char) {}

void FishScreen::Trace::censored(const FishHistory&, const HistoryEvent&) {}

void FishScreen::Trace::passed(const FishHistory&) {}

FishScreen::FishScreen(const PassSettings& pass) : pass(pass) {
    HistoryCodeTable& codes = HistoryCodeTable::instance();
    // With unknownSwitch off, the empty text restores U's default code rather than storing an
    // empty one.
    codes.setCode(EventType::U, pass.unknownSwitch ? "U" : "");
    codes.setAdultCoding(pass.tallen);

    // Juvenile sites go in before adult sites, so numJuvenile marks where stageAt switches to
    // adult; a name that matches no site still adds a null entry, which keeps the positions
    // aligned.
    for (const std::string& code : pass.juvenileSites)
        sites_.addSiteByName(code);
    for (const std::string& code : pass.adultSites)
        sites_.addSiteByName(code);
    sites_.numJuvenile = static_cast<int>(pass.juvenileSites.size());
    sites_.numMainSites = pass.numMainSites;
    sites_.skipFirst = pass.siteRel;
}

bool FishScreen::screen(FishHistory& history, ZDErrors& errors) const {
    Trace none;
    return screen(history, errors, none);
}

bool FishScreen::screen(FishHistory& history, ZDErrors& errors, Trace& trace) const {
    trace.stage(history, 'r');
    history.sortEvents();
    history.truncateAfterRemoval();

    // These residualizer checks run before assignStages, so they see the stages as read.
    if (pass.adultMode) {
        if (pass.removeResidualizers && history.hasJuvenileAfterMigrationYear())
            errors.set(ZDErrors::JuvenileAfterMigrationYear);
        if (pass.cutoffCheck && history.hasEventBeforeCutoffNextYear(pass.residualCutoff))
            errors.set(ZDErrors::BeforeResidualizationCutoff);
    }
    // Outside adult mode every event is made juvenile; adult mode splits unknown stages at the
    // run's cut-off.
    history.assignStages(pass.adultMode ? FishHistory::StageRule::ByCutoff
                                        : FishHistory::StageRule::AllJuvenile);
    if (!history.allStagesKnown())
        errors.set(ZDErrors::StageUnknown);
    trace.stage(history, 's');

    history.mergeEvents(pass.removalTrumps);
    trace.stage(history, 'c');

    // singleCoil keeps one-hit detections; otherwise they are dropped before transport censoring.
    if (!pass.singleCoil)
        history.removeSingleHits();
    // The trace gets the censored event only when the mark still points inside the events.
    if (history.censorTransported() && history.transportMark &&
        *history.transportMark < history.events.size())
        trace.censored(history, history.events[*history.transportMark]);
    if (pass.adultMode) {
        history.applyAdultCleanup(pass.anyRoute ? FishHistory::AdultCleanup::AnyRoute
                                                : FishHistory::AdultCleanup::LastAscent);
        trace.stage(history, 't');
    }

    // Checks set flags but never stop early, so a failing fish collects every flag that applies.
    if (history.seenBeforeRelease())
        errors.set(ZDErrors::ObservedBeforeRelease);
    if (history.isOutOfSequence())
        errors.set(ZDErrors::OutOfSequence);
    if (pass.siteRel && !history.releasedToRiverAtFirstSite(sites_))
        errors.set(ZDErrors::NotReturnedToRiver);
    // Both switches set the same flag; an empty covariate also counts as zero, so zeroCovariate
    // alone catches it.
    for (const std::string& covariate : history.covariates) {
        if (pass.nullCovariate && covariate.empty())
            errors.set(ZDErrors::ZeroOrNullCovariate);
        if (pass.zeroCovariate && (covariate.empty() || toInt(covariate) == 0))
            errors.set(ZDErrors::ZeroOrNullCovariate);
    }
    if (pass.releaseDataCheck && history.releaseDate == -1)
        errors.set(ZDErrors::NoReleaseData);
    if (history.removedBeforeFirstSite(sites_))
        errors.set(ZDErrors::RemovedBeforeFirstSite);
    if (pass.removeJacks && history.hasMinijack())
        errors.set(ZDErrors::Minijack);

    // Flags already set before the call also stop the fish here.
    if (!errors.none())
        return false;
    // passed must come first, because buildColumns replaces the events that the date lines are
    // taken from.
    trace.passed(history);
    history.buildColumns(sites_);
    trace.stage(history, 'm');
    return true;
}
