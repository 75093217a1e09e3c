/*
 * Holds one tagged fish's detections as HistoryEvents and turns them into a capture history over
 * the columns of a HistorySiteList. Events come in through setTagId, addDetection and
 * addRemovalEvent. Sorting, stage assignment, the merges and the filters then reshape the events
 * vector in place. buildColumns replaces the events with one event per column, and
 * appendHistoryLine writes one code per entry of events, so the history line follows the columns
 * only after buildColumns has run. The cutoffs decide the stages and the ocean years, and
 * releaseDate, when not -1, anchors the detection-date and travel-time lines.
 */
#include "engine/FishHistory.h"

#include "config/DateTime.h"
#include "config/Site.h"
#include "engine/FixedNotation.h"
#include "engine/HistoryCodeTable.h"
#include "engine/HistorySiteList.h"

#include <algorithm>
#include <ostream>

namespace {
// Site comparisons that tolerate a missing site: nothing lies at, above or below no site.
bool sameKm(const Site* a, const Site* b, bool useStart) {
    return a && a->sameRiverKm(b, useStart);
}

bool downstreamOf(const Site* a, const Site* b, bool useStart) {
    return a && a->isDownstreamOf(b, useStart);
}

bool typeIn(int type, int a, int b, int c) {
    return type == a || type == b || type == c;
}

// These are the column types after which buildColumns and fillColumnEvents blank every later
// column.
bool endsInRiver(int type) {
    return typeIn(type, EventType::U, EventType::H, EventType::S);
}

// May a merged event of `current` type take the type of a later event at the same river km?
bool replacesType(int current, int later) {
    switch (current) {
    case EventType::H:
    case EventType::S:
        return false;
    case EventType::R:
        return later == EventType::S || later == EventType::H;
    case EventType::T:
        return typeIn(later, EventType::S, EventType::H, EventType::R);
    default:
        return later != EventType::I;
    }
}

// A lasting empty string, so that fillColumn can bind its references when a column or next site is
// missing.
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

// Where an event lies against the history columns: the recorded river km of a removal
// when valid, else its site's start; juveniles at a reach take the reach end.
const std::string& eventPosition(const HistoryEvent& e) {
    if (isValidRiverKm(e.text))
        return e.text;
    // Without a valid text the event must have a site; fillColumn skips site-less events before
    // asking.
    if (e.stage != Stage::Adult && e.site->hasReach())
        return e.site->riverkEnd;
    return e.site->riverk;
}

} // namespace

// Counts calendar years from the migration year, or else from the year of the juvenile cutoff; it
// gives 0 when neither is set. Example: base 2019 and a time in May 2021 give 2, or 1 with
// useSteelheadYear, since months up to June count to the year before.
int FishHistory::oceanYearsAt(double time) const {
    int base;
    if (cutoffs.migrationYear != -1)
        base = cutoffs.migrationYear;
    else if (cutoffs.juvenileCutoff != -1)
        base = DateTime(cutoffs.juvenileCutoff).year();
    else
        return 0;
    int year, month, dayOfMonth;
    DateTime(time).calendarDate(year, month, dayOfMonth);
    int years = year - base;
    if (cutoffs.useSteelheadYear && month <= 6)
        --years;
    return years;
}

// Resets every per-fish field; cutoffs, withCovariates and the two buffers are not touched, so
// they carry over to the next fish.
void FishHistory::clear() {
    tagId.clear();
    releaseDate = -1;
    covariates.clear();
    events.clear();
    transportMark.reset();
}

void FishHistory::setTagId(const std::string& id) {
    clear();
    tagId = id;
}

void FishHistory::addDetection(const Site* site, int stage, int type, double first, double last,
                               int hits) {
    // Ocean years are fixed from the first time when the event is added, so the cutoffs must be
    // set before events come in.
    HistoryEvent& e = events.emplace_back(site, stage, type, first, last, hits);
    e.oceanYears = oceanYearsAt(first);
}

void FishHistory::addRemovalEvent(const Site* site, double time, const std::string& text) {
    // A removal enters with unknown stage, type S and one hit. Its text is the recorded river km,
    // which eventPosition uses when valid, and isRemoval keeps it through removeSingleHits.
    HistoryEvent& e = events.emplace_back(site, Stage::Unknown, EventType::S, time, time, 1);
    e.isRemoval = true;
    e.oceanYears = oceanYearsAt(time);
    e.text = text;
}

void FishHistory::sortEvents() {
    // Stable: two coils read in the same second keep their file order, which the merges
    // depend on. Detections mostly arrive in time order already; then nothing is moved.
    const auto byFirst = [](const HistoryEvent& a, const HistoryEvent& b) {
        return a.first < b.first;
    };
    if (!std::is_sorted(events.begin(), events.end(), byFirst))
        std::stable_sort(events.begin(), events.end(), byFirst);
}

bool FishHistory::truncateAfterRemoval() {
    const auto removal = std::find_if(events.begin(), events.end(),
                                      [](const HistoryEvent& e) { return e.isRemoval; });
    // Keeps events up to and including the first removal; false when there is no removal or it is
    // already last.
    if (removal == events.end() || removal + 1 == events.end())
        return false;
    events.erase(removal + 1, events.end());
    return true;
}

void FishHistory::assignStages(StageRule rule) {
    // AllAdult and AllJuvenile overwrite every stage, known or not. ByCutoff sets only unknown
    // stages: juvenile when the event's last time is at or before the cutoff, which is the
    // juvenile cutoff or else 31 December of the migration year. With neither cutoff set, unknown
    // stages stay unknown.
    if (rule != StageRule::ByCutoff) {
        const int stage = rule == StageRule::AllAdult ? Stage::Adult : Stage::Juvenile;
        for (HistoryEvent& e : events)
            e.stage = stage;
        return;
    }
    double cutoff;
    if (cutoffs.juvenileCutoff != -1)
        cutoff = cutoffs.juvenileCutoff;
    else if (cutoffs.migrationYear != -1)
        cutoff = DateTime(cutoffs.migrationYear, 12, 31).value();
    else
        return;
    for (HistoryEvent& e : events) {
        if (e.stage == Stage::Unknown)
            e.stage = e.last <= cutoff ? Stage::Juvenile : Stage::Adult;
    }
}

void FishHistory::mergeEvents(bool removalTrumps) {
    if (removalTrumps)
        mergeByRiverKm();
    else
        mergeBySite();
}

void FishHistory::mergeBySite() {
    if (events.size() < 2)
        return;
    // In place: each run of events at one site and stage collapses onto its last event.
    std::size_t out = 0;
    for (std::size_t i = 0; i < events.size();) {
        std::size_t j = i;
        int hits = events[i].hits;
        // Runs compare site pointers, not river km.
        while (j + 1 < events.size() && events[j + 1].site == events[i].site &&
               events[j + 1].stage == events[i].stage) {
            ++j;
            hits += events[j].hits;
        }
        // The kept event is the run's last one, so its first time, last time and type stand, with
        // the run's hits summed. Example: A with 2 hits, A with 3, then B leave the second A with
        // 5 hits, and B.
        if (out != j)
            events[out] = std::move(events[j]);
        events[out].hits = hits;
        ++out;
        i = j + 1;
    }
    events.resize(out);
}

void FishHistory::mergeByRiverKm() {
    if (events.size() < 2)
        return;
    // In place: each run at the river km and stage of its first event collapses onto that
    // first event, which takes the later types by precedence, the last "last" and the hits.
    std::size_t out = 0;
    for (std::size_t i = 0; i < events.size();) {
        if (out != i)
            events[out] = std::move(events[i]);
        HistoryEvent& merged = events[out];
        std::size_t j = i + 1;
        for (; j < events.size(); ++j) {
            const HistoryEvent& later = events[j];
            // Each later event is compared with the first event's site, so a run cannot drift away
            // from its first km step by step.
            if (later.stage != merged.stage || !sameKm(merged.site, later.site, true))
                break;
            if (replacesType(merged.type, later.type))
                merged.type = later.type;
            merged.last = later.last;
            merged.hits += later.hits;
        }
        ++out;
        i = j;
    }
    events.resize(out);
}

bool FishHistory::removeSingleHits() {
    // Drops events seen with exactly one hit, keeping removals whatever their hits; the order of
    // the rest is kept. It returns false when nothing was dropped.
    const auto end = std::remove_if(events.begin(), events.end(), [](const HistoryEvent& e) {
        return !e.isRemoval && e.hits == 1;
    });
    if (end == events.end())
        return false;
    events.erase(end, events.end());
    return true;
}

bool FishHistory::censorTransported() {
    // transportMark holds the index of the first T event and stays set after the walk. Events
    // without a site never undo the transport.
    transportMark.reset();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const HistoryEvent& e = events[i];
        if (!transportMark) {
            if (e.type == EventType::T)
                transportMark = i;
            continue;
        }
        // A juvenile seen below the transport route (anywhere but the estuary trawl) was
        // not transported after all: the transport no longer removes it.
        if (e.stage == Stage::Juvenile && e.site && e.site->code != "tw") {
            events[*transportMark].type = EventType::U;
            return true;
        }
    }
    return false;
}

void FishHistory::applyAdultCleanup(AdultCleanup cleanup) {
    // Only LastAscent changes anything.
    if (cleanup == AdultCleanup::LastAscent)
        cleanAdultReturns();
}

void FishHistory::cleanAdultReturns() {
    // Stages by cutoff come first: the walk needs every stage known, and a single event has
    // nothing to clean.
    assignStages(StageRule::ByCutoff);
    if (!allStagesKnown() || events.size() < 2)
        return;
    // Walk back over the adult return that ends the history. Detections at or above the
    // current anchor belong to an earlier ascent and are dropped once a detection below the
    // anchor (or the start of the return) shows where the last ascent began.
    std::vector<char> drop(events.size(), 0);
    std::size_t pendingFrom = events.size(); // pending events: [r, pendingTo)
    std::size_t pendingTo = events.size();
    std::size_t anchor = events.size() - 1;
    const auto dropPending = [&] {
        for (std::size_t p = pendingFrom; p < pendingTo; ++p)
            drop[p] = 1;
    };
    // Example, with adult detections at sites low, high, low, high, top in time order: top is the
    // first anchor. The later high lies below top and becomes the anchor, then the later low. The
    // earlier high and low lie at or above that low and turn pending. Reaching the start drops
    // them, leaving low, high, top.
    for (std::size_t r = anchor; r-- > 0;) {
        // The walk stops at the first non-adult event, and pending events reached before it are
        // still dropped by the call after the loop.
        if (events[r].stage != Stage::Adult)
            break;
        const Site* a = events[anchor].site;
        const Site* s = events[r].site;
        if (sameKm(a, s, true) || downstreamOf(a, s, true)) {
            if (pendingTo == events.size())
                pendingTo = r + 1;
            pendingFrom = r;
        } else {
            dropPending();
            pendingFrom = pendingTo = events.size();
            anchor = r;
        }
    }
    dropPending();
    std::size_t out = 0;
    // The compaction keeps the order of the remaining events.
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (drop[i])
            continue;
        if (out != i)
            events[out] = std::move(events[i]);
        ++out;
    }
    events.resize(out);
}

bool FishHistory::hasJuvenileAfterMigrationYear() const {
    const int migrationYear = cutoffs.migrationYear;
    if (migrationYear == -1)
        return false;
    // The year of each juvenile event is taken from its first time.
    return std::any_of(events.begin(), events.end(), [migrationYear](const HistoryEvent& e) {
        return e.stage == Stage::Juvenile && DateTime(e.first).year() > migrationYear;
    });
}

bool FishHistory::hasMinijack() const {
    // oceanYearsAt gives 0 when neither cutoff is set, so then every adult event counts.
    return std::any_of(events.begin(), events.end(), [](const HistoryEvent& e) {
        return e.stage == Stage::Adult && e.oceanYears == 0;
    });
}

bool FishHistory::releasedToRiverAtFirstSite(const HistorySiteList& list) const {
    if (list.empty())
        return false;
    // The first column's stage is juvenile when the list has juvenile columns, else adult.
    const int stage = list.numJuvenile > 0 ? Stage::Juvenile : Stage::Adult;
    const HistoryEvent& e = eventAtSite(list.siteAt(0), stage);
    return !e.isNull() && (e.type == EventType::R || e.type == EventType::B);
}

bool FishHistory::isOutOfSequence() const {
    // Juveniles must not move upstream, adults not downstream. The first step into the
    // adult part (or between the first two adult events) is not judged.
    const Site* previous = nullptr;
    bool adultResetPending = true;
    for (const HistoryEvent& e : events) {
        // Skipped events leave previous as it was, so the next event is judged against the last
        // site that counted.
        if (e.isRemoval || !e.site || e.isNull())
            continue;
        if (previous) {
            if (e.stage != Stage::Juvenile) {
                if (adultResetPending)
                    adultResetPending = false;
                else if (e.site->isDownstreamOf(previous, true))
                    return true;
            } else if (previous->isDownstreamOf(e.site, false)) {
                return true;
            }
        }
        previous = e.site;
    }
    return false;
}

bool FishHistory::seenBeforeRelease() const {
    if (releaseDate == -1)
        return false;
    // First times are compared with the release's day field, not its full value; it is false when
    // the release date is unknown.
    const double releaseDay = DateTime(releaseDate).day;
    return std::any_of(events.begin(), events.end(),
                       [releaseDay](const HistoryEvent& e) { return e.first < releaseDay; });
}

bool FishHistory::removedBeforeFirstSite(const HistorySiteList& list) const {
    if (list.empty())
        return false;
    // A null first site matches nothing, since downstreamOf returns false for it.
    const Site* firstSite = list.siteAt(0);
    return std::any_of(events.begin(), events.end(), [firstSite](const HistoryEvent& e) {
        return e.stage == Stage::Juvenile && HistoryCodeTable::isRemovalType(e.type) &&
               downstreamOf(firstSite, e.site, false);
    });
}

bool FishHistory::hasEventBeforeCutoffNextYear(double cutoff) const {
    const int migrationYear = cutoffs.migrationYear;
    // Example: with migration year 2020, only events in 2021 whose first time is before cutoff
    // count.
    if (migrationYear == -1)
        return false;
    return std::any_of(events.begin(), events.end(),
                       [cutoff, migrationYear](const HistoryEvent& e) {
                           return e.first < cutoff && DateTime(e.first).year() == migrationYear + 1;
                       });
}

bool FishHistory::allStagesKnown() const {
    return std::none_of(events.begin(), events.end(),
                        [](const HistoryEvent& e) { return e.stage == Stage::Unknown; });
}

bool FishHistory::hasEmptyCovariate() const {
    return std::any_of(covariates.begin(), covariates.end(),
                       [](const std::string& c) { return c.empty(); });
}

const HistoryEvent& FishHistory::eventAtSite(const Site* site, int stage) const {
    // The reference points into events or at the shared null event, and it stays valid only while
    // events is unchanged.
    for (const HistoryEvent& e : events) {
        if (e.stage == stage && e.site && sameKm(site, e.site, true) && !e.isNull())
            return e;
    }
    return HistoryEvent::nullEvent;
}

HistoryEvent FishHistory::fillColumn(const Site* column, int columnStage, const Site* next,
                                     bool hasNext, int nextStage) const {
    // The column starts as type N with zero times; a first time of 0 means no time has been taken
    // yet.
    HistoryEvent col(column, columnStage, EventType::N, 0, 0, 0);
    const std::string& c = column ? column->riverk : emptyText();
    const std::string& m = next ? next->riverk : emptyText();
    // at x: same river km; below x: x lies upstream; above x: the position lies upstream.
    const auto atOrBelowC = [&c](const std::string& p) {
        return riverKmEqual(p, c) || isRiverKmDownstreamOf(p, c);
    };
    const auto atOrAboveC = [&c](const std::string& p) {
        return riverKmEqual(p, c) || isRiverKmUpstreamOf(p, c);
    };
    // A juvenile event fills a juvenile column when it lies at or below c and still above the next
    // column m, so an event at m goes to the next column. Adult events fill a juvenile column only
    // below m before an adult next column, and fill an adult column from c up to below m.
    const auto belongs = [&](const HistoryEvent& e) {
        const std::string& p = eventPosition(e);
        if (columnStage == Stage::Juvenile && e.stage == Stage::Juvenile) {
            if (nextStage == Stage::Juvenile)
                return atOrBelowC(p) && (!hasNext || isRiverKmUpstreamOf(p, m));
            if (nextStage == Stage::Adult)
                return atOrBelowC(p);
            return false;
        }
        if (columnStage == Stage::Juvenile && e.stage == Stage::Adult)
            return nextStage == Stage::Adult && (!hasNext || isRiverKmDownstreamOf(p, m));
        if (columnStage == Stage::Adult && e.stage == Stage::Adult)
            return nextStage == Stage::Adult && atOrAboveC(p) &&
                   (!hasNext || isRiverKmDownstreamOf(p, m));
        return false;
    };

    bool matched = false;
    for (const HistoryEvent& e : events) {
        if (!e.site || e.isNull())
            continue;
        if (!belongs(e)) {
            // The belonging events form one run: the first event outside it after a match ends the
            // fill.
            if (matched)
                break;
            continue;
        }
        matched = true;
        // Ocean years come from the first belonging event that gives a non-zero count.
        if (col.oceanYears == 0)
            col.oceanYears = oceanYearsAt(e.first);
        if (e.stage == columnStage && sameKm(column, e.site, true)) {
            if (col.first == 0)
                col.first = e.first;
            if (e.last > col.last)
                col.last = e.last;
            // A U does not overwrite an R already set at the column.
            if (!(e.type == EventType::U && col.type == EventType::R))
                col.type = e.type;
        }
        if (!hasNext && e.type != EventType::I && e.type != EventType::N) {
            col.type = EventType::R;
            break;
        }
        // On other columns, an S or H event sets the column's type and ends the fill.
        if (e.type == EventType::S || e.type == EventType::H) {
            col.type = e.type;
            break;
        }
    }
    return col;
}

void FishHistory::buildColumns(const HistorySiteList& list) {
    // Built beside the events and swapped in, so both buffers keep their capacity for the
    // next fish.
    std::vector<HistoryEvent>& columns = columnBuffer;
    columns.clear();
    const int k = list.firstColumnSite();
    // The columns start at the list's first column site and run for its period count; an empty
    // list gives none.
    const int count = list.empty() ? 0 : list.periodCount();
    columns.reserve(static_cast<std::size_t>(count));
    bool removed = false;
    bool transported = false;
    for (int i = 0; i < count; ++i) {
        const int position = k + i;
        const int stage = list.stageAt(position);
        // Once a column ends in the river, every later column is a blank N; after a T column, only
        // later juvenile columns are blanked.
        if (removed || (transported && stage == Stage::Juvenile)) {
            columns.emplace_back(list.siteAt(position), stage, EventType::N, 0, 0, 0);
            continue;
        }
        const bool hasNext = i + 1 < count;
        const HistoryEvent& col = columns.emplace_back(
            fillColumn(list.siteAt(position), stage, hasNext ? list.siteAt(position + 1) : nullptr,
                       hasNext, list.stageAt(position + 1)));
        if (endsInRiver(col.type))
            removed = true;
        else if (col.type == EventType::T)
            transported = true;
    }
    events.swap(columns);
    columns.clear();
    // transportMark indexed the old events, so it is dropped.
    transportMark.reset();
}

std::string FishHistory::historyLine(const HistorySiteList& list) const {
    std::string line;
    // Reserves room for a blank and one code per column, and about eight characters per covariate.
    line.reserve(events.size() * 2 + covariates.size() * 8);
    appendHistoryLine(line, list);
    return line;
}

void FishHistory::appendHistoryLine(std::string& line, const HistorySiteList& /*list*/) const {
    const HistoryCodeTable& table = HistoryCodeTable::instance();
    for (const HistoryEvent& col : events) {
        line += ' ';
        // Null columns print 0, juvenile columns the table's code for their type, adult columns a
        // code from their type and ocean years, and an unknown stage prints U.
        if (col.isNull())
            line += '0';
        else if (col.stage == Stage::Juvenile)
            line += table.codeFor(col.type);
        else if (col.stage == Stage::Adult)
            line += table.adultCode(col.type, col.oceanYears);
        else
            line += 'U';
    }
    if (withCovariates) {
        for (const std::string& covariate : covariates) {
            line += ' ';
            if (covariate.empty())
                line += "NA";
            else
                line += covariate;
        }
    }
}

std::vector<const HistoryEvent*> FishHistory::columnEvents(const HistorySiteList& list) const {
    std::vector<const HistoryEvent*> entries;
    fillColumnEvents(list, entries);
    return entries;
}

void FishHistory::fillColumnEvents(const HistorySiteList& list,
                                   std::vector<const HistoryEvent*>& entries) const {
    entries.clear();
    entries.reserve(list.sites.size());
    bool removed = false;
    bool transported = false;
    // Unlike buildColumns, this walks every list position from 0 and looks each site up with
    // eventAtSite. Blanked entries point at the shared null event, and entryBuffer is reused from
    // call to call.
    for (int position = 0; position < list.count(); ++position) {
        const int stage = list.stageAt(position);
        const HistoryEvent& e = eventAtSite(list.siteAt(position), stage);
        if (removed || (transported && stage == Stage::Juvenile))
            entries.push_back(&HistoryEvent::nullEvent);
        else
            entries.push_back(&e);
        // The event found decides, even where the entry was blanked.
        if (endsInRiver(e.type))
            removed = true;
        else if (e.type == EventType::T)
            transported = true;
    }
}

std::string FishHistory::detectionDateLine(const HistorySiteList& list) const {
    std::string line;
    appendDetectionDateLine(line, list);
    return line;
}

void FishHistory::appendDetectionDateLine(std::string& line, const HistorySiteList& list) const {
    line += tagId;
    line += ' ';
    // An unknown release date prints as 0.
    appendFixed(line, releaseDate == -1 ? 0.0 : releaseDate);
    fillColumnEvents(list, entryBuffer);
    for (const HistoryEvent* e : entryBuffer) {
        line += ' ';
        appendFixed(line, e->first);
        line += ' ';
        appendFixed(line, e->last);
    }
}

std::string FishHistory::travelTimeLine(const HistorySiteList& list) const {
    std::string line;
    appendTravelTimeLine(line, list);
    return line;
}

void FishHistory::appendTravelTimeLine(std::string& line, const HistorySiteList& list) const {
    line += tagId;
    fillColumnEvents(list, entryBuffer);
    for (const HistoryEvent* e : entryBuffer) {
        double first = 0;
        double last = 0;
        // Times count from the release date, and both print -999 when it is unknown; blank entries
        // print 0 0. Example: release 100.0, first 103.5 and last 104 give 3.5 and 4.
        if (!e->isNull()) {
            first = releaseDate == -1 ? -999.0 : e->first - releaseDate;
            last = releaseDate == -1 ? -999.0 : e->last - releaseDate;
        }
        line += ' ';
        appendFixed(line, first);
        line += ' ';
        appendFixed(line, last);
    }
}

std::ostream& operator<<(std::ostream& out, const FishHistory& history) {
    // Writes the tag id, then every event in order through its own operator<<, separated by
    // blanks.
    out << history.tagId;
    for (const HistoryEvent& e : history.events)
        out << ' ' << e;
    return out;
}
