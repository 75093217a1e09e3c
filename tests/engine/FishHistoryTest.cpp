/*
 * Tests FishHistory, a per-fish list of events. Each event carries a site, stage, type, first and
 * last time, hit count, removal mark, ocean years and text. Each test loads the
 * histories/sites.txt fixture; the river-km, branch and tributary relations the cases rely on come
 * from that file. The fixture's add() dates one detection per day from 1 May 2011, so events added
 * in order are also in time order. The cases cover run cut-offs kept across fish, text form, ocean
 * years, sorting, truncation, stage rules, both merge rules with their type precedence, single-hit
 * removal, transport censoring, adult clean-up, and the checks behind the error flags.
 */
#include "engine/FishHistory.h"
#include "config/DateTime.h"
#include "config/EventType.h"
#include "config/SitesConfig.h"
#include "config/Stage.h"
#include "engine/HistorySiteList.h"

#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {
using namespace EventType;
// Short stage names keep each case table to one line per case; the type letters come in through
// the using directive above.
constexpr int J = Stage::Juvenile;
constexpr int A = Stage::Adult;
constexpr int Unk = Stage::Unknown;

// Julian date-time of a calendar date and hour.
double at(int year, int month, int day, int hour = 0, int minute = 0) {
    // Seconds are always 0. The result is in days, since add() moves one whole unit per event to
    // get one detection a day.
    return julianDateTime(year, month, day, hour, minute, 0);
}

class FishHistoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ASSERT in SetUp ends the test before its body runs if the sites fail to load.
        ASSERT_TRUE(zandor_test::loadSitesFixture("histories/sites.txt"));
        history.setTagId("3D9.1BF1234567");
    }
    // The sites are process-wide, so they are cleared to keep them from reaching the next test.
    void TearDown() override { SitesConfig::instance().clear(); }

    static const Site* site(const std::string& code) {
        return zandor_test::siteOrReleaseSite(code);
    }

    // One detection per day from 1 May 2011, in the order given.
    void add(const std::string& code, int stage, int type, int hits = 1) {
        // Example: with two events already present, the third runs from 3 May 2011 00:00 to 06:00,
        // because 0.25 of a day is six hours. Removals added in between also count toward the
        // date.
        const double t = at(2011, 5, 1) + static_cast<double>(history.events.size());
        history.addDetection(site(code), stage, type, t, t + 0.25, hits);
    }

    std::string codes() const {
        // An event without a site prints as "-".
        std::string text;
        for (const HistoryEvent& e : history.events)
            text += (text.empty() ? "" : " ") + (e.site ? e.site->code : std::string("-"));
        return text;
    }

    std::string text() const {
        std::ostringstream out;
        out << history;
        return out.str();
    }

    struct OneEventCase {
        const char* site;
        int stage;
        int type;
        bool result;
    };
    // Each case's one event as the whole history, checked against the list.
    void expectEach(const std::vector<OneEventCase>& cases,
                    bool (FishHistory::*check)(const HistorySiteList&) const,
                    const HistorySiteList& list) {
        for (const OneEventCase& c : cases) {
            // setTagId empties the events, as the first test checks, so each case's history holds
            // only its one event, dated 1 May 2011.
            history.setTagId("x");
            add(c.site, c.stage, c.type);
            // The pointer to member lets one loop serve every single-event check that takes a site
            // list.
            EXPECT_EQ((history.*check)(list), c.result) << c.site << c.type;
        }
    }

    FishHistory history;
};

TEST_F(FishHistoryTest, ClearAndSetTagIdKeepTheCovariateSwitchAndTheCutoffs) {
    FishHistory fresh;
    EXPECT_EQ(fresh.cutoffs.migrationYear, -1);
    EXPECT_EQ(fresh.cutoffs.juvenileCutoff, -1);
    EXPECT_FALSE(fresh.cutoffs.useSteelheadYear);
    EXPECT_EQ(fresh.tagId, "");
    EXPECT_EQ(fresh.releaseDate, -1);
    EXPECT_FALSE(fresh.withCovariates);
    EXPECT_TRUE(fresh.events.empty());
    EXPECT_FALSE(fresh.transportMark);

    // The run's cut-offs stay for every fish the history is reused for.
    const RunCutoffs cutoffs{2010, at(2010, 8, 1), true};
    // The braced order is migration year, juvenile cut-off, steelhead switch, as the checks below
    // read them back.
    history = FishHistory(cutoffs);
    history.releaseDate = at(2011, 4, 1);
    history.covariates = {"120"};
    history.withCovariates = true;
    add("mc", J, T);
    history.censorTransported();
    // setTagId empties what belongs to one fish (release date, covariates, events, transport mark)
    // and keeps the run's cut-offs and the covariate switch.
    history.setTagId("3D9.2");
    EXPECT_EQ(history.cutoffs.migrationYear, 2010);
    EXPECT_EQ(history.cutoffs.juvenileCutoff, at(2010, 8, 1));
    EXPECT_TRUE(history.cutoffs.useSteelheadYear);
    EXPECT_EQ(history.tagId, "3D9.2");
    EXPECT_EQ(history.releaseDate, -1);
    EXPECT_TRUE(history.covariates.empty());
    EXPECT_TRUE(history.events.empty());
    EXPECT_FALSE(history.transportMark);
    EXPECT_TRUE(history.withCovariates);
}

TEST_F(FishHistoryTest, AddedEventsCarryTheirValues) {
    history.cutoffs.migrationYear = 2010;
    history.addDetection(site("mc"), J, R, at(2011, 5, 1), at(2011, 5, 2), 3);
    history.addRemovalEvent(site("hat"), at(2012, 8, 1), "522.10.3");
    ASSERT_EQ(history.events.size(), 2u);
    const HistoryEvent& d = history.events[0];
    EXPECT_EQ(d.site, site("mc"));
    EXPECT_EQ(d.stage, J);
    EXPECT_EQ(d.type, R);
    EXPECT_EQ(d.first, at(2011, 5, 1));
    EXPECT_EQ(d.last, at(2011, 5, 2));
    EXPECT_EQ(d.hits, 3);
    EXPECT_FALSE(d.isRemoval);
    // Ocean years are counted from the migration year when the event is added: 2011 − 2010 gives 1
    // here, and 2012 − 2010 gives 2 for the removal.
    EXPECT_EQ(d.oceanYears, 1);
    EXPECT_EQ(d.text, "");
    const HistoryEvent& r = history.events[1];
    EXPECT_EQ(r.site, site("hat"));
    // A removal takes stage unknown, type S and one hit, with its one time as both first and last.
    EXPECT_EQ(r.stage, Unk);
    EXPECT_EQ(r.type, S);
    EXPECT_EQ(r.first, at(2012, 8, 1));
    EXPECT_EQ(r.last, at(2012, 8, 1));
    EXPECT_EQ(r.hits, 1);
    EXPECT_TRUE(r.isRemoval);
    EXPECT_EQ(r.oceanYears, 2);
    EXPECT_EQ(r.text, "522.10.3");
}

TEST_F(FishHistoryTest, NullEventAndEquality) {
    const HistoryEvent& n = HistoryEvent::nullEvent;
    EXPECT_EQ(n.site, nullptr);
    EXPECT_EQ(n.stage, Unk);
    EXPECT_EQ(n.type, N);
    EXPECT_EQ(n.first, 0);
    EXPECT_EQ(n.last, 0);
    EXPECT_EQ(n.hits, 0);
    EXPECT_FALSE(n.isRemoval);
    EXPECT_EQ(n.oceanYears, 0);
    EXPECT_EQ(n.text, "");

    // Removal mark, ocean years and text do not count.
    HistoryEvent e;
    e.isRemoval = true;
    e.oceanYears = 3;
    e.text = "234";
    EXPECT_TRUE(e == n);
    EXPECT_FALSE(e != n);
    HistoryEvent hit;
    // Hits do count: one hit against the null event's 0 makes the two differ.
    hit.hits = 1;
    EXPECT_TRUE(hit != n);
}

TEST_F(FishHistoryTest, TextForms) {
    add("mc", J, R);
    history.addDetection(nullptr, A, S, at(2011, 6, 1), at(2011, 6, 1), 1);
    history.addDetection(site("bv"), 5, 9, at(2011, 6, 2), at(2011, 6, 2), 1);
    history.addDetection(site("tw"), Unk, I, at(2011, 6, 3), at(2011, 6, 3), 1);
    // Each event prints as site code, stage letter and type letter joined by dots. A stage or type
    // out of range prints as U or ?.
    EXPECT_EQ(text(), "3D9.1BF1234567 mc.J.R lf.A.S bv.U.? tw.U.I");

    std::ostringstream null;
    null << HistoryEvent::nullEvent;
    EXPECT_EQ(null.str(), "NULL");

    // Once the events are cleared, only the tag id is printed.
    history.setTagId("3D9.2");
    EXPECT_EQ(text(), "3D9.2");
}

TEST_F(FishHistoryTest, OceanYears) {
    // No base year: always 0.
    EXPECT_EQ(history.oceanYearsAt(at(2011, 6, 15)), 0);

    history.cutoffs.migrationYear = 2010;
    // With base year 2010, ocean years are the calendar year minus 2010: 1 for June 2011, and -1
    // for a date in 2009.
    EXPECT_EQ(history.oceanYearsAt(at(2011, 6, 15)), 1);
    EXPECT_EQ(history.oceanYearsAt(at(2009, 7, 1)), -1);
    history.cutoffs.useSteelheadYear = true;
    // With the steelhead year on, a year begins on 1 July. So 15 June 2011 falls in the year from
    // July 2010 and gives 0, and 2 January 2013 falls in the year from July 2012 and gives 2.
    EXPECT_EQ(history.oceanYearsAt(at(2011, 6, 15)), 0); // a minijack
    EXPECT_EQ(history.oceanYearsAt(at(2011, 6, 30, 23)), 0);
    EXPECT_EQ(history.oceanYearsAt(at(2011, 7, 15)), 1);
    EXPECT_EQ(history.oceanYearsAt(at(2013, 1, 2)), 2);

    // The migration year wins over the year of the juvenile cut-off.
    history.cutoffs.useSteelheadYear = false;
    history.cutoffs.juvenileCutoff = at(2008, 8, 1);
    EXPECT_EQ(history.oceanYearsAt(at(2012, 5, 3)), 2);
    // Without a migration year the cut-off's year, 2008, becomes the base: 2012 − 2008 = 4. With
    // the steelhead year it is 3, because 3 May 2012 lies in the year from July 2011.
    history.cutoffs.migrationYear = -1;
    EXPECT_EQ(history.oceanYearsAt(at(2012, 5, 3)), 4);
    history.cutoffs.useSteelheadYear = true;
    EXPECT_EQ(history.oceanYearsAt(at(2012, 5, 3)), 3);
}

TEST_F(FishHistoryTest, EventsTakeTheirOceanYearsWhenAdded) {
    history.cutoffs.migrationYear = 2010;
    history.cutoffs.useSteelheadYear = true;
    history.addDetection(site("bo"), A, R, at(2011, 6, 15), at(2011, 7, 15), 1);
    history.addDetection(site("bo"), A, R, at(2011, 7, 15), at(2011, 7, 15), 1);
    // Changing the base afterwards leaves the stored values alone: 0 for mid-June and 1 for
    // mid-July.
    history.cutoffs.migrationYear = 2009;
    EXPECT_EQ(history.events[0].oceanYears, 0);
    EXPECT_EQ(history.events[1].oceanYears, 1);
    // hasMinijack reads the stored 0 of the first adult event.
    EXPECT_TRUE(history.hasMinijack());
}

TEST_F(FishHistoryTest, SortIsStableForEqualFirstTimes) {
    // Enough events that an unstable sort would reorder equal times.
    const double times[] = {at(2011, 5, 3), at(2011, 5, 1), at(2011, 5, 2)};
    // hits = i records the order of insertion, while the times cycle through 3, 1 and 2 May.
    for (int i = 0; i < 60; ++i)
        history.addDetection(site("mc"), J, R, times[i % 3], times[i % 3], i);
    history.sortEvents();
    ASSERT_EQ(history.events.size(), 60u);
    for (std::size_t i = 1; i < history.events.size(); ++i) {
        const HistoryEvent& a = history.events[i - 1];
        const HistoryEvent& b = history.events[i];
        ASSERT_LE(a.first, b.first) << i;
        if (a.first == b.first) {
            EXPECT_LT(a.hits, b.hits) << i;
        }
    }
    EXPECT_EQ(history.events.front().hits, 1);
    // A stable sort puts the 1 May events (i = 1, 4, …, 58) first in insertion order and the 3 May
    // events (i = 0, 3, …, 57) last, so the ends hold hits 1 and 57.
    EXPECT_EQ(history.events.back().hits, 57);
}

TEST_F(FishHistoryTest, TruncateAfterRemoval) {
    // A removal that is the last event changes nothing.
    add("mc", J, R);
    history.addRemovalEvent(site("hat"), at(2011, 6, 1), "");
    EXPECT_FALSE(history.truncateAfterRemoval());
    EXPECT_EQ(history.events.size(), 2u);

    // Everything after the first removal goes, a second removal included.
    add("jd", J, R);
    // add() dates jd on 3 May, before the 1 June removal, yet it is dropped: truncation goes by
    // position in the list, not by time.
    history.addRemovalEvent(site("hat"), at(2011, 7, 1), "");
    EXPECT_TRUE(history.truncateAfterRemoval());
    // What stays is mc and the first removal.
    ASSERT_EQ(history.events.size(), 2u);
    EXPECT_TRUE(history.events[1].isRemoval);

    history.setTagId("x");
    add("mc", J, R);
    // With no removal, the call returns false and keeps every event.
    EXPECT_FALSE(history.truncateAfterRemoval());
    EXPECT_EQ(history.events.size(), 1u);
}

TEST_F(FishHistoryTest, AssignStagesForAllEvents) {
    add("mc", Unk, R);
    add("bo", A, R);
    // Both rules overwrite every stage, known ones included.
    history.assignStages(FishHistory::StageRule::AllJuvenile);
    EXPECT_EQ(history.events[0].stage, J);
    EXPECT_EQ(history.events[1].stage, J);
    history.assignStages(FishHistory::StageRule::AllAdult);
    EXPECT_EQ(history.events[0].stage, A);
    EXPECT_EQ(history.events[1].stage, A);
}

TEST_F(FishHistoryTest, AssignStagesByCutoff) {
    const auto stagesAfterMode2 = [this](const std::vector<double>& lasts) {
        history.setTagId("x");
        for (double last : lasts)
            history.addDetection(site("mc"), Unk, R, last, last, 1);
        // This adult event is dated 1 January 2010, before every cut-off, so its A in each result
        // shows that known stages are kept.
        history.addDetection(site("bo"), A, R, at(2010, 1, 1), at(2010, 1, 1), 1);
        // Each event's stage is judged by its last time.
        history.assignStages(FishHistory::StageRule::ByCutoff);
        std::string stages;
        for (const HistoryEvent& e : history.events)
            stages += Stage::letter(e.stage);
        return stages;
    };
    // The times sit just before, at and after 1 August and 31 December 2010, probing both
    // cut-offs.
    const std::vector<double> lasts = {at(2010, 7, 31, 23), at(2010, 8, 1), at(2010, 8, 1, 1),
                                       at(2010, 12, 31), at(2010, 12, 31, 12)};

    // No cut-off at all: unknown stays unknown, known stages stay.
    EXPECT_EQ(stagesAfterMode2(lasts), "UUUUUA");

    // Migration year: the cut-off is the midnight that begins 31 December.
    history.cutoffs.migrationYear = 2010;
    // With a migration year, 31 December 00:00 is at the cut-off and so juvenile, while noon that
    // day is adult.
    EXPECT_EQ(stagesAfterMode2(lasts), "JJJJAA");

    // The juvenile cut-off wins; "at or before" is juvenile.
    history.cutoffs.juvenileCutoff = at(2010, 8, 1);
    // With the 1 August cut-off, 31 July 23:00 and 1 August 00:00 are juvenile, and 1 August 01:00
    // onward is adult.
    EXPECT_EQ(stagesAfterMode2(lasts), "JJAAAA");
}

struct MergeEvent {
    const char* site;
    int stage;
    int type;
    int hits;
};

struct MergedEvent {
    const char* site;
    int stage;
    int type;
    int hits;
    int firstOf; // index of the input event whose first time the result keeps
    int lastOf;  // index of the input event whose last time the result keeps
};

struct MergeCase {
    const char* label;
    std::vector<MergeEvent> input;
    std::vector<MergedEvent> expected;
};

class FishHistoryMergeTest : public FishHistoryTest {
protected:
    void load(const std::vector<MergeEvent>& input) {
        history.setTagId("x");
        firsts.clear();
        lasts.clear();
        for (std::size_t i = 0; i < input.size(); ++i) {
            // Later events end earlier, so a merged last time shows which event it came
            // from (and that it is not the latest of them).
            const double first = at(2011, 5, 1) + static_cast<double>(i);
            // Example with three events: the firsts are 1, 2 and 3 May, and the lasts are 11, 10
            // and 9 May.
            const double last = at(2011, 5, 1) + 10 - static_cast<double>(i);
            firsts.push_back(first);
            lasts.push_back(last);
            history.addDetection(site(input[i].site), input[i].stage, input[i].type, first, last,
                                 input[i].hits);
        }
    }
    void expect(const std::vector<MergedEvent>& expected, const std::string& label) {
        ASSERT_EQ(history.events.size(), expected.size()) << label;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const HistoryEvent& e = history.events[i];
            const MergedEvent& x = expected[i];
            EXPECT_EQ(e.site, site(x.site)) << label << " #" << i;
            EXPECT_EQ(e.stage, x.stage) << label << " #" << i;
            EXPECT_EQ(e.type, x.type) << label << " #" << i;
            EXPECT_EQ(e.hits, x.hits) << label << " #" << i;
            // firstOf and lastOf index the times that load() gave each input event.
            EXPECT_EQ(e.first, firsts[static_cast<std::size_t>(x.firstOf)]) << label << " #" << i;
            EXPECT_EQ(e.last, lasts[static_cast<std::size_t>(x.lastOf)]) << label << " #" << i;
        }
    }
    // Each case's events loaded, merged by the rule given and checked.
    void expectMerges(const std::vector<MergeCase>& cases, void (FishHistory::*merge)()) {
        for (const MergeCase& c : cases) {
            load(c.input);
            (history.*merge)();
            expect(c.expected, c.label);
        }
    }
    std::vector<double> firsts;
    std::vector<double> lasts;
};

TEST_F(FishHistoryMergeTest, MergeBySite) {
    // By site, a run at one site and stage becomes the run's last event, keeping its type and both
    // its times, with all hits summed. Thus "mc J S 3 1 1" is event 1 with hits 1 + 2.
    const std::vector<MergeCase> cases = {
        {"three single hits at one site",
         {{"mc", J, R, 1}, {"mc", J, R, 1}, {"mc", J, R, 1}},
         {{"mc", J, R, 3, 2, 2}}},
        {"the run keeps its last event",
         {{"mc", J, R, 1}, {"mc", J, S, 2}, {"jd", J, R, 1}, {"mc", J, R, 1}},
         {{"mc", J, S, 3, 1, 1}, {"jd", J, R, 1, 2, 2}, {"mc", J, R, 1, 3, 3}}},
        {"another stage is another run",
         {{"mc", J, R, 1}, {"mc", A, R, 1}},
         {{"mc", J, R, 1, 0, 0}, {"mc", A, R, 1, 1, 1}}},
        {"two sites at one river km stay apart",
         {{"bv", J, R, 1}, {"bo", J, S, 1}},
         {{"bv", J, R, 1, 0, 0}, {"bo", J, S, 1, 1, 1}}},
        {"a site without river km still merges",
         {{"nokm", J, R, 1}, {"nokm", J, R, 1}},
         {{"nokm", J, R, 2, 1, 1}}},
        {"one event", {{"mc", J, U, 1}}, {{"mc", J, U, 1, 0, 0}}},
    };
    expectMerges(cases, &FishHistory::mergeBySite);
}

TEST_F(FishHistoryMergeTest, MergeByRiverKm) {
    // By river km, the merged event keeps the first event's site and first time and takes the last
    // time of the last event merged. It sums the hits and picks the type by precedence; "R S R"
    // gives S with 3 hits, event 0's first time and event 2's last.
    const std::vector<MergeCase> cases = {
        {"R S R at one river km",
         {{"mc", J, R, 1}, {"mc", J, S, 1}, {"mc", J, R, 1}},
         {{"mc", J, S, 3, 0, 2}}},
        {"two sites at one river km merge onto the first",
         {{"bv", J, R, 1}, {"bo", J, S, 2}},
         {{"bv", J, S, 3, 0, 1}}},
        {"the run is at the first event's river km",
         {{"mc", J, R, 1}, {"jd", J, R, 1}, {"mc", J, R, 1}},
         {{"mc", J, R, 1, 0, 0}, {"jd", J, R, 1, 1, 1}, {"mc", J, R, 1, 2, 2}}},
        {"another stage is another run",
         {{"mc", J, R, 1}, {"mca", A, R, 1}},
         {{"mc", J, R, 1, 0, 0}, {"mca", A, R, 1, 1, 1}}},
        {"no river km never matches",
         {{"nokm", J, R, 1}, {"nokm", J, R, 1}},
         {{"nokm", J, R, 1, 0, 0}, {"nokm", J, R, 1, 1, 1}}},
        // The precedence applies to the type the merged event has by then: U takes R, and
        // R does not give way to B.
        {"precedence follows the merged type",
         {{"mc", J, U, 1}, {"mc", J, R, 1}, {"mc", J, B, 1}},
         {{"mc", J, R, 3, 0, 2}}},
    };
    expectMerges(cases, &FishHistory::mergeByRiverKm);
}

TEST_F(FishHistoryMergeTest, MergeByRiverKmTypePrecedence) {
    struct Case {
        int first;
        int later;
        int merged;
    };
    // Each merged type is one of the two, but the table is no ranking: U then B gives B, while B
    // then U gives U.
    const Case cases[] = {
        {H, R, H}, {H, S, H}, {H, I, H}, {S, H, S}, {S, R, S}, {S, T, S}, {R, S, S}, {R, H, H},
        {R, T, R}, {R, U, R}, {R, B, R}, {R, I, R}, {T, S, S}, {T, H, H}, {T, R, R}, {T, U, T},
        {T, B, T}, {T, I, T}, {U, R, R}, {U, H, H}, {U, B, B}, {U, N, N}, {U, I, U}, {B, U, U},
        {B, T, T}, {B, I, B}, {N, R, R}, {I, R, R}, {I, S, S}, {I, I, I},
    };
    for (const Case& c : cases) {
        load({{"mc", J, c.first, 1}, {"mc", J, c.later, 1}});
        history.mergeByRiverKm();
        // Both events are at mc with one stage, so every pair must merge into one event.
        ASSERT_EQ(history.events.size(), 1u);
        EXPECT_EQ(history.events[0].type, c.merged) << c.first << " then " << c.later;
    }
}

TEST_F(FishHistoryMergeTest, MergeKeepsTheRemovalOfTheKeptEvent) {
    // By site the last event stays, with its removal mark and river-km text.
    history.addDetection(site("mc"), J, R, at(2011, 5, 1), at(2011, 5, 1), 1);
    history.addRemovalEvent(site("mc"), at(2011, 5, 2), "470");
    // Stages are assigned first so the unknown-stage removal shares the detection's stage and
    // joins its run.
    history.assignStages(FishHistory::StageRule::AllJuvenile);
    history.mergeEvents(false);
    ASSERT_EQ(history.events.size(), 1u);
    EXPECT_TRUE(history.events[0].isRemoval);
    EXPECT_EQ(history.events[0].text, "470");
    EXPECT_EQ(history.events[0].type, S);
    // The hits are 1 + 1, so the merged event has no single hit left to remove.
    EXPECT_EQ(history.events[0].hits, 2);
    EXPECT_FALSE(history.removeSingleHits());

    // By river km the first event stays: the removal's S trumps its R.
    history.setTagId("x");
    history.addDetection(site("mc"), J, R, at(2011, 5, 1), at(2011, 5, 1), 1);
    history.addRemovalEvent(site("mc"), at(2011, 5, 2), "470");
    history.assignStages(FishHistory::StageRule::AllJuvenile);
    history.mergeEvents(true);
    ASSERT_EQ(history.events.size(), 1u);
    EXPECT_FALSE(history.events[0].isRemoval);
    EXPECT_EQ(history.events[0].type, S);
    EXPECT_EQ(history.events[0].hits, 2);
    // The last time, 2 May, comes from the removal.
    EXPECT_EQ(history.events[0].last, at(2011, 5, 2));
}

TEST_F(FishHistoryMergeTest, MergeEventsChoosesTheRule) {
    load({{"bv", J, R, 1}, {"bo", J, S, 1}});
    // bv and bo share a river km: by site they stay two events, by river km they become one.
    history.mergeEvents(false);
    EXPECT_EQ(history.events.size(), 2u);
    history.mergeEvents(true);
    EXPECT_EQ(history.events.size(), 1u);
}

TEST_F(FishHistoryTest, RemoveSingleHits) {
    add("mc", J, R, 1);
    add("jd", J, R, 2);
    add("bv", J, R, 0);
    history.addRemovalEvent(site("hat"), at(2011, 8, 1), "");
    // Only detections with exactly one hit go. The 0-hit bv stays, and so does the one-hit removal
    // at hat.
    EXPECT_TRUE(history.removeSingleHits());
    EXPECT_EQ(codes(), "jd bv hat");
    // A second call finds nothing to drop and returns false.
    EXPECT_FALSE(history.removeSingleHits());
    EXPECT_EQ(codes(), "jd bv hat");
}

TEST_F(FishHistoryTest, CensorTransported) {
    struct Ev {
        const char* site;
        int stage;
        int type;
    };
    struct Case {
        const char* label;
        std::vector<Ev> events;
        bool result;
        int mark; // -1: none
        int markType;
    };
    // The first transport event is marked. It becomes U when a later juvenile detection is at a
    // site other than tw; otherwise it keeps T, and adults and unknown stages do not count. The
    // result tells whether it became U.
    const Case cases[] = {
        {"seen below after transport", {{"mc", J, T}, {"tw", J, R}, {"bv", J, R}}, true, 0, U},
        {"only the trawl after transport", {{"mc", J, T}, {"tw", J, R}}, false, 0, T},
        {"no transport", {{"mc", J, R}, {"bv", J, R}}, false, -1, 0},
        {"adult after transport", {{"jd", J, R}, {"mc", J, T}, {"bo", A, R}}, false, 1, T},
        {"a second transport is a later juvenile", {{"mc", J, T}, {"jd", J, T}}, true, 0, U},
        {"transport last", {{"bv", J, R}, {"mc", J, T}}, false, 1, T},
        {"unknown stage after transport", {{"mc", J, T}, {"bv", Unk, R}}, false, 0, T},
    };
    for (const Case& c : cases) {
        history.setTagId("x");
        for (const Ev& e : c.events)
            add(e.site, e.stage, e.type);
        // A snapshot to check that no event but the marked one changes.
        const std::vector<HistoryEvent> before = history.events;
        EXPECT_EQ(history.censorTransported(), c.result) << c.label;
        if (c.mark < 0) {
            EXPECT_FALSE(history.transportMark) << c.label;
        } else {
            ASSERT_TRUE(history.transportMark) << c.label;
            EXPECT_EQ(*history.transportMark, static_cast<std::size_t>(c.mark)) << c.label;
            EXPECT_EQ(history.events[*history.transportMark].type, c.markType) << c.label;
        }
        // Nothing but the marked event changes.
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (c.mark >= 0 && i == static_cast<std::size_t>(c.mark))
                continue;
            EXPECT_EQ(history.events[i].type, before[i].type) << c.label << " #" << i;
        }
    }
    history.setTagId("x");
    // An empty history gives false.
    EXPECT_FALSE(history.censorTransported());
}

TEST_F(FishHistoryTest, AdultReturnCleanup) {
    struct Ev {
        const char* site;
        int stage;
    };
    struct Case {
        const char* label;
        std::vector<Ev> events;
        const char* kept;
    };
    // LastAscent keeps the juvenile part, and of the adult part only the events of the last
    // ascent; after a fall-back, only the lower site stays. A site on another branch is kept, and
    // an unknown stage leaves the history as it was.
    const Case cases[] = {
        {"two ascents: the last one stays",
         {{"bo", A}, {"mca", A}, {"bo", A}, {"mca", A}, {"gra", A}},
         "bo mca gra"},
        {"one ascent", {{"bo", A}, {"mca", A}, {"gra", A}}, "bo mca gra"},
        {"fall-back to the lower site", {{"bo", A}, {"mca", A}, {"bo", A}}, "bo"},
        {"the juvenile part stays",
         {{"mc", J}, {"bv", J}, {"bo", A}, {"mca", A}, {"bo", A}, {"mca", A}},
         "mc bv bo mca"},
        {"up a tributary is upstream", {{"mca", A}, {"trb", A}, {"mca", A}}, "mca"},
        {"another branch cannot be compared", {{"gra", A}, {"trb", A}}, "gra trb"},
        {"a juvenile last", {{"bo", A}, {"mc", J}}, "bo mc"},
        {"a single event", {{"gra", A}}, "gra"},
        {"an unknown stage stops the clean-up", {{"bo", A}, {"mca", Unk}, {"bo", A}}, "bo mca bo"},
    };
    for (const Case& c : cases) {
        // Every event is type R, one per day, so only site and stage decide the result.
        history.setTagId("x");
        for (const Ev& e : c.events)
            add(e.site, e.stage, R);
        history.applyAdultCleanup(FishHistory::AdultCleanup::LastAscent);
        EXPECT_EQ(codes(), c.kept) << c.label;
    }
}

TEST_F(FishHistoryTest, AdultReturnCleanupAssignsStagesFirst) {
    history.cutoffs.migrationYear = 2010;
    history.addDetection(site("bv"), Unk, R, at(2010, 5, 1), at(2010, 5, 1), 1);
    history.addDetection(site("bo"), Unk, R, at(2012, 6, 1), at(2012, 6, 1), 1);
    history.addDetection(site("mca"), Unk, R, at(2012, 6, 10), at(2012, 6, 10), 1);
    history.addDetection(site("bo"), Unk, R, at(2012, 6, 20), at(2012, 6, 20), 1);
    // AnyRoute neither removes events nor assigns stages: the first event stays unknown.
    history.applyAdultCleanup(FishHistory::AdultCleanup::AnyRoute);
    EXPECT_EQ(codes(), "bv bo mca bo");
    EXPECT_EQ(history.events[0].stage, Unk);
    // LastAscent first assigns stages from migration year 2010: the May 2010 bv becomes J, and the
    // 2012 events become A. Then "bo mca bo" keeps only the last bo, whose first time of 20 June
    // shows which one stayed.
    history.applyAdultCleanup(FishHistory::AdultCleanup::LastAscent);
    EXPECT_EQ(codes(), "bv bo");
    EXPECT_EQ(history.events[0].stage, J);
    EXPECT_EQ(history.events[1].stage, A);
    EXPECT_EQ(history.events[1].first, at(2012, 6, 20));
}

TEST_F(FishHistoryTest, OutOfSequence) {
    struct Ev {
        const char* site; // "" adds a detection without a site, "*" a removal at gr
        int stage;
    };
    struct Case {
        const char* label;
        std::vector<Ev> events;
        bool result;
    };
    // A juvenile may move downstream or stay, but not go upstream. A juvenile above an adult event
    // is out of sequence. The first adult event, and an adult-only history's first step, are not
    // judged. After that, an adult or unknown-stage event is out of sequence when it falls back
    // downstream.
    const Case cases[] = {
        {"juveniles downstream", {{"gr", J}, {"mc", J}, {"bv", J}}, false},
        {"juvenile moves upstream", {{"mc", J}, {"gr", J}}, true},
        {"juvenile seen twice at one site", {{"mc", J}, {"mc", J}}, false},
        {"first adult below the last juvenile is not judged",
         {{"mc", J}, {"jd", J}, {"bo", A}, {"mca", A}},
         false},
        {"adult falls back", {{"mc", J}, {"jd", J}, {"bo", A}, {"mca", A}, {"bo", A}}, true},
        {"adult-only history: first step not judged", {{"gra", A}, {"bo", A}}, false},
        {"adult-only history climbing again", {{"gra", A}, {"bo", A}, {"gra", A}}, false},
        {"adult-only history falls back", {{"gra", A}, {"mca", A}, {"bo", A}}, true},
        {"juvenile upstream of an adult", {{"bo", A}, {"mca", A}, {"gr", J}}, true},
        {"juvenile downstream of an adult", {{"bo", A}, {"mca", A}, {"bv", J}}, false},
        {"unknown stage goes the adult way", {{"mc", J}, {"gr", Unk}}, false},
        {"unknown stages falling back", {{"mc", J}, {"bv", Unk}, {"mca", Unk}, {"bo", Unk}}, true},
        {"juvenile into a reach from above", {{"jd", J}, {"rch", J}}, false},
        {"juvenile from a reach upstream", {{"rch", J}, {"jd", J}}, true},
        {"up a tributary is upstream", {{"mc", J}, {"trb", J}}, true},
        {"another branch is not upstream", {{"gr", J}, {"trb", J}}, false},
        {"removal events are skipped", {{"mc", J}, {"*", J}, {"bv", J}}, false},
        {"events without a site are skipped", {{"mc", J}, {"", J}, {"bv", J}}, false},
        {"no events", {}, false},
    };
    for (const Case& c : cases) {
        history.setTagId("x");
        for (const Ev& e : c.events) {
            // The same daily dating as add() gives.
            const double t = at(2011, 5, 1) + static_cast<double>(history.events.size());
            const std::string code = e.site;
            if (code == "*") {
                history.addRemovalEvent(site("gr"), t, "");
                // addRemovalEvent gives the unknown stage, so the case's stage is set afterwards.
                history.events.back().stage = e.stage;
            } else {
                // An empty code adds a detection with no site.
                history.addDetection(code.empty() ? nullptr : site(code), e.stage, R, t, t, 1);
            }
        }
        EXPECT_EQ(history.isOutOfSequence(), c.result) << c.label;
    }
}

TEST_F(FishHistoryTest, JuvenileAfterMigrationYear) {
    add("mc", J, R);
    history.events[0].first = at(2011, 1, 1);
    EXPECT_FALSE(history.hasJuvenileAfterMigrationYear()); // no migration year
    history.cutoffs.migrationYear = 2010;
    // 1 January 2011 is after migration year 2010, while 23:00 on 31 December 2010 is still within
    // it.
    EXPECT_TRUE(history.hasJuvenileAfterMigrationYear());
    history.events[0].first = at(2010, 12, 31, 23);
    EXPECT_FALSE(history.hasJuvenileAfterMigrationYear());
    history.events[0].first = at(2012, 3, 1);
    history.events[0].stage = A;
    // An adult event does not count, whatever its date.
    EXPECT_FALSE(history.hasJuvenileAfterMigrationYear());
}

TEST_F(FishHistoryTest, Minijack) {
    add("bo", A, R); // no base year: 0 ocean years
    EXPECT_TRUE(history.hasMinijack());
    history.events[0].oceanYears = 1;
    // Only an adult event with 0 stored ocean years counts.
    EXPECT_FALSE(history.hasMinijack());
    history.events[0].oceanYears = 0;
    history.events[0].stage = J;
    EXPECT_FALSE(history.hasMinijack());
}

TEST_F(FishHistoryTest, ReleasedToRiverAtFirstSite) {
    HistorySiteList empty;
    add("gr", J, R);
    // An empty site list gives false.
    EXPECT_FALSE(history.releasedToRiverAtFirstSite(empty));

    HistorySiteList list;
    list.addSiteByName("gr");
    list.addSiteByName("mc");
    // gr is the first juvenile site.
    list.numJuvenile = 2;
    const std::vector<OneEventCase> cases = {
        {"gr", J, R, true},  {"gr", J, B, true},  {"gr", J, S, false},
        {"gr", A, R, false}, {"gra", J, R, true}, // same river km
        {"mc", J, R, false},
    };
    // A juvenile R or B at the first site, or at another site of its river km such as gra, counts.
    // Type S, an adult, or another river km does not.
    expectEach(cases, &FishHistory::releasedToRiverAtFirstSite, list);

    // Without juvenile sites the first site is looked up as adult.
    HistorySiteList adults;
    adults.addSiteByName("gra");
    history.setTagId("x");
    add("gra", A, R);
    ASSERT_EQ(adults.numJuvenile, 0);
    // An adult at gra counts; the same event as a juvenile does not.
    EXPECT_TRUE(history.releasedToRiverAtFirstSite(adults));
    history.events[0].stage = J;
    EXPECT_FALSE(history.releasedToRiverAtFirstSite(adults));
}

TEST_F(FishHistoryTest, SeenBeforeRelease) {
    add("mc", J, R);
    history.events[0].first = at(2011, 4, 1, 9);
    EXPECT_FALSE(history.seenBeforeRelease()); // no release date
    history.releaseDate = at(2011, 4, 1, 14);
    // The times are compared by day, so 09:00 on the release day is not before a 14:00 release.
    EXPECT_FALSE(history.seenBeforeRelease()); // earlier on the release day
    history.events[0].first = at(2011, 4, 1);
    EXPECT_FALSE(history.seenBeforeRelease());
    history.events[0].first = at(2011, 3, 31, 23, 59);
    // One minute before midnight on the day before is before release.
    EXPECT_TRUE(history.seenBeforeRelease());
}

TEST_F(FishHistoryTest, RemovedBeforeFirstSite) {
    HistorySiteList list;
    list.addSiteByName("mc");
    list.addSiteByName("bv");
    list.numJuvenile = 2;
    // A juvenile S, H, T or U event at gr, or up the tributary at hat, counts. R or B, an adult,
    // the second site, or the first site's river km do not.
    const std::vector<OneEventCase> cases = {
        {"gr", J, S, true},   {"gr", J, H, true},  {"gr", J, T, true},  {"gr", J, U, true},
        {"gr", J, R, false},  {"gr", J, B, false}, {"gr", A, S, false}, {"bv", J, S, false},
        {"mca", J, S, false}, // same river km as the first site
        {"hat", J, S, true},  // up the tributary
    };
    expectEach(cases, &FishHistory::removedBeforeFirstSite, list);
    // An empty list gives false even though the history still holds the last case's hat event.
    EXPECT_FALSE(history.removedBeforeFirstSite(HistorySiteList()));
}

TEST_F(FishHistoryTest, EventBeforeCutoffNextYear) {
    const double cutoff = DateTime("2012-07-01").value();
    add("bo", A, R);
    history.events[0].first = at(2012, 6, 30);
    EXPECT_FALSE(history.hasEventBeforeCutoffNextYear(cutoff)); // no migration year
    history.cutoffs.migrationYear = 2011;
    // 30 June 2012 lies in 2012, the year after migration year 2011, and before the cut-off.
    EXPECT_TRUE(history.hasEventBeforeCutoffNextYear(cutoff));
    history.events[0].first = cutoff;
    // An event at the cut-off itself is not before it.
    EXPECT_FALSE(history.hasEventBeforeCutoffNextYear(cutoff));
    history.events[0].first = at(2011, 12, 31);
    // An event in the migration year itself does not count.
    EXPECT_FALSE(history.hasEventBeforeCutoffNextYear(cutoff));
    history.events[0].first = at(2013, 1, 2);
    // 2013 is two years after the migration year, so even a date before a 2013 cut-off does not
    // count.
    EXPECT_FALSE(history.hasEventBeforeCutoffNextYear(at(2013, 7, 1)));
}

TEST_F(FishHistoryTest, StagesKnownAndCovariates) {
    // An empty history counts as having every stage known.
    EXPECT_TRUE(history.allStagesKnown());
    add("mc", J, R);
    EXPECT_TRUE(history.allStagesKnown());
    add("bv", Unk, R);
    EXPECT_FALSE(history.allStagesKnown());

    EXPECT_FALSE(history.hasEmptyCovariate());
    history.covariates = {"134"};
    EXPECT_FALSE(history.hasEmptyCovariate());
    history.covariates = {"134", ""};
    // One empty covariate string is enough.
    EXPECT_TRUE(history.hasEmptyCovariate());
}

TEST_F(FishHistoryTest, EventAtSite) {
    add("mc", J, R);
    add("bo", J, R);
    add("bv", J, S);
    add("bo", A, R);
    // The first event at the river km with the stage, whichever site object it has.
    EXPECT_EQ(&history.eventAtSite(site("bv"), J), &history.events[1]);
    EXPECT_EQ(&history.eventAtSite(site("bv"), A), &history.events[3]);
    // mca finds the mc event because the two share a river km; jd has no event, which gives the
    // null event.
    EXPECT_EQ(&history.eventAtSite(site("mca"), J), &history.events[0]);
    EXPECT_EQ(&history.eventAtSite(site("jd"), J), &HistoryEvent::nullEvent);
    // A null site also gives the shared null event, which is compared by address.
    EXPECT_EQ(&history.eventAtSite(nullptr, J), &HistoryEvent::nullEvent);
}

TEST_F(FishHistoryTest, EmptyHistoryPassesEveryCheck) {
    HistorySiteList list;
    list.addSiteByName("mc");
    list.numJuvenile = 1;
    // A migration year is set so the date checks have a base, yet each still passes on an empty
    // history.
    history.cutoffs.migrationYear = 2010;
    EXPECT_FALSE(history.hasJuvenileAfterMigrationYear());
    EXPECT_FALSE(history.hasMinijack());
    EXPECT_FALSE(history.releasedToRiverAtFirstSite(list));
    EXPECT_FALSE(history.isOutOfSequence());
    history.releaseDate = at(2011, 4, 1);
    EXPECT_FALSE(history.seenBeforeRelease());
    EXPECT_FALSE(history.removedBeforeFirstSite(list));
    EXPECT_FALSE(history.hasEventBeforeCutoffNextYear(at(2011, 7, 1)));
    EXPECT_TRUE(history.allStagesKnown());
    history.sortEvents();
    EXPECT_FALSE(history.truncateAfterRemoval());
    history.assignStages(FishHistory::StageRule::ByCutoff);
    history.mergeEvents(true);
    history.mergeEvents(false);
    EXPECT_FALSE(history.removeSingleHits());
    EXPECT_FALSE(history.censorTransported());
    history.applyAdultCleanup(FishHistory::AdultCleanup::LastAscent);
    // No step adds events to an empty history.
    EXPECT_TRUE(history.events.empty());
}
} // namespace
