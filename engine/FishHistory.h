#pragma once
// Everything the engine knows about one tagged fish while it is screened: tag id, release
// date, covariates and the events, then the capture-history columns built from them.
// One object is reused for fish after fish; it lives in the worker thread only.
#include "engine/HistoryEvent.h"
#include "engine/RunCutoffs.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class HistorySiteList;
class Site;

class FishHistory {
public:
    // How assignStages gives the events their life stage.
    enum class StageRule {
        AllAdult,    // every event becomes adult
        AllJuvenile, // every event becomes juvenile
        ByCutoff     // an unknown stage becomes juvenile up to the cut-off, adult after it
    };
    // What applyAdultCleanup does with the adult return that ends a history.
    enum class AdultCleanup {
        LastAscent, // only the last ascent is kept (cleanAdultReturns)
        AnyRoute    // every adult detection is kept
    };

    // The run's cut-offs, read when events are added (ocean years) and screened.
    explicit FishHistory(const RunCutoffs& cutoffs = RunCutoffs()) : cutoffs(cutoffs) {}

    // Ocean years of a Julian date: calendar year minus the base year (the migration year,
    // else the year of the juvenile cut-off), one less for January to June with the
    // steelhead year; 0 without a base year.
    int oceanYearsAt(double time) const;

    // Empties the history; withCovariates keeps its value.
    void clear();
    void setTagId(const std::string& id);
    void addDetection(const Site* site, int stage, int type, double first, double last, int hits);
    void addRemovalEvent(const Site* site, double time, const std::string& text);

    // Clean-up steps, in the order the run processor calls them.
    void sortEvents();           // by first time; equal times keep their order
    bool truncateAfterRemoval(); // true when events were dropped
    void assignStages(StageRule rule);
    void mergeEvents(bool removalTrumps);
    void mergeBySite();
    void mergeByRiverKm();
    bool removeSingleHits();  // true when events were dropped
    bool censorTransported(); // true when a transport event became U
    void applyAdultCleanup(AdultCleanup cleanup);
    void cleanAdultReturns();

    // Check predicates.
    bool hasJuvenileAfterMigrationYear() const;
    bool hasMinijack() const;
    bool releasedToRiverAtFirstSite(const HistorySiteList& list) const;
    bool isOutOfSequence() const;
    bool seenBeforeRelease() const;
    bool removedBeforeFirstSite(const HistorySiteList& list) const;
    bool hasEventBeforeCutoffNextYear(double cutoff) const;
    bool allStagesKnown() const;
    bool hasEmptyCovariate() const;

    // First event at the site's river km with the stage; the null event when none.
    const HistoryEvent& eventAtSite(const Site* site, int stage) const;

    // Columns and lines.
    void buildColumns(const HistorySiteList& list);
    std::string historyLine(const HistorySiteList& list) const;
    // One entry per site of the whole list (release site included, no combined column):
    // the event found there, or the null event. Valid until the events change.
    std::vector<const HistoryEvent*> columnEvents(const HistorySiteList& list) const;
    std::string detectionDateLine(const HistorySiteList& list) const;
    std::string travelTimeLine(const HistorySiteList& list) const;
    // The same three lines appended to a text, for writers that keep one buffer for every fish.
    void appendHistoryLine(std::string& line, const HistorySiteList& list) const;
    void appendDetectionDateLine(std::string& line, const HistorySiteList& list) const;
    void appendTravelTimeLine(std::string& line, const HistorySiteList& list) const;

    RunCutoffs cutoffs; // kept from fish to fish
    std::string tagId;
    double releaseDate = -1; // Julian date; -1: unknown
    std::vector<std::string> covariates;
    bool withCovariates = false;
    std::vector<HistoryEvent> events;
    std::optional<std::size_t> transportMark; // the event censorTransported looked at

private:
    HistoryEvent fillColumn(const Site* column, int columnStage, const Site* next, bool hasNext,
                            int nextStage) const;

    void fillColumnEvents(const HistorySiteList& list,
                          std::vector<const HistoryEvent*>& entries) const;

    std::vector<HistoryEvent> columnBuffer;
    mutable std::vector<const HistoryEvent*> entryBuffer; // of the date lines
};

// The tag id, then a blank and the text of each event.
std::ostream& operator<<(std::ostream& out, const FishHistory& history);
