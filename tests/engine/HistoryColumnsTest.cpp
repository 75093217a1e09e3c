/*
 * Builds capture-history columns for one fish against site lists taken from the sites fixture, and
 * checks the text lines FishHistory writes. load turns a list of Ev into detections or removal
 * events with rising dates. buildColumns then reduces the events to one per column period, and
 * historyLine writes one code per column. HistoryCodeTable and SitesConfig are singletons, so
 * SetUp and TearDown reset both. HistoryLinesTest adds fixed first and last times to check the
 * detection-date, travel-time and per-column event lookups.
 */
#include "config/DateTime.h"
#include "config/EventType.h"
#include "config/SitesConfig.h"
#include "config/Stage.h"
#include "engine/FishHistory.h"
#include "engine/HistoryCodeTable.h"
#include "engine/HistorySiteList.h"

#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace EventType;
constexpr int J = Stage::Juvenile;
constexpr int A = Stage::Adult;

// One scripted event. Non-empty text makes it a removal event whose text is passed as its river
// km, with "-" standing for no km; empty text makes it a detection.
struct Ev {
    const char* site;
    int stage;
    int type;
    double first = 0; // 0: one day after the event before it
    std::string text = "";
};

class HistoryColumnsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zandor_test::loadSitesFixture("histories/sites.txt"));
        reset();
    }
    void TearDown() override {
        reset();
        SitesConfig::instance().clear();
    }
    static void reset() {
        HistoryCodeTable& table = HistoryCodeTable::instance();
        table.setAdultCoding(false);
        for (int type = 0; type < 8; ++type)
            table.setCode(type, "");
    }

    static const Site* site(const std::string& code) {
        return zandor_test::siteOrReleaseSite(code);
    }

    // Juvenile names come first, then adult names. numJuvenile is set from the count of juvenile
    // names passed, and numMainSites of -1 leaves every site its own column.
    static HistorySiteList list(const std::vector<const char*>& juveniles,
                                const std::vector<const char*>& adults, int numMainSites = -1,
                                bool skipFirst = false) {
        HistorySiteList l;
        for (const char* code : juveniles)
            l.addSiteByName(code);
        for (const char* code : adults)
            l.addSiteByName(code);
        l.numJuvenile = static_cast<int>(juveniles.size());
        l.numMainSites = numMainSites;
        l.skipFirst = skipFirst;
        return l;
    }

    void load(const std::vector<Ev>& events) {
        history.setTagId("3D9.1BF1234567");
        // Dates start on 1 May 2011. An event with first 0 lands one day after the previous one,
        // so the first such event falls on 2 May. Each detection spans a quarter day with a count
        // of 2.
        double t = julianDay(2011, 5, 1);
        for (const Ev& e : events) {
            t = e.first != 0 ? e.first : t + 1;
            if (e.text.empty()) {
                history.addDetection(site(e.site), e.stage, e.type, t, t + 0.25, 2);
            } else {
                // addRemovalEvent takes no stage, so the stage is written onto the stored event
                // afterwards.
                history.addRemovalEvent(site(e.site), t, e.text == "-" ? "" : e.text);
                history.events.back().stage = e.stage;
            }
        }
    }

    std::string columns(const HistorySiteList& l, const std::vector<Ev>& events) {
        load(events);
        history.buildColumns(l);
        // After buildColumns, events holds exactly one entry per period, which historyLine then
        // writes in order.
        EXPECT_EQ(history.events.size(), static_cast<std::size_t>(l.periodCount()));
        return history.historyLine(l);
    }

    FishHistory history;
};

struct ColumnCase {
    const char* label;
    std::vector<Ev> events;
    const char* line;
};

TEST_F(HistoryColumnsTest, JuvenileColumns) {
    // mc 470, jd 351, bv 234, tw 75: each column reaches down to the next site.
    const HistorySiteList l = list({"mc", "jd", "bv", "tw"}, {});
    const std::vector<ColumnCase> cases = {
        {"detections at two sites", {{"mc", J, R}, {"bv", J, R}}, " 1 0 1 0"},
        {"S removes the fish", {{"mc", J, R}, {"jd", J, S}, {"bv", J, R}}, " 1 2 0 0"},
        {"H removes the fish", {{"jd", J, H}, {"bv", J, R}}, " 0 2 0 0"},
        {"U after R keeps R", {{"mc", J, R}, {"mc", J, U}, {"bv", J, R}}, " 1 0 1 0"},
        {"U alone removes the fish", {{"mc", J, U}, {"bv", J, R}}, " 2 0 0 0"},
        {"T blocks the later juvenile columns", {{"mc", J, T}, {"bv", J, R}}, " 2 0 0 0"},
        {"I is written as I", {{"mc", J, I}, {"bv", J, B}}, " I 0 1 0"},
        {"S in the last column is R", {{"tw", J, S}}, " 0 0 0 1"},
        {"H in the last column is R", {{"tw", J, H}}, " 0 0 0 1"},
        {"I in the last column stays I", {{"tw", J, I}}, " 0 0 0 I"},
        // The reach end (320) lies between jd and bv: it belongs to jd's column without
        // being at jd, so only a removal type shows there.
        {"R between two sites", {{"rch", J, R}}, " 0 0 0 0"},
        {"S between two sites", {{"rch", J, S}, {"bv", J, R}}, " 0 2 0 0"},
        {"a removal placed by its river km", {{"hat", J, S, 0, "300"}}, " 0 2 0 0"},
        {"a removal without river km is at its site", {{"hat", J, S, 0, "-"}}, " 0 0 0 0"},
        {"a removal with an invalid river km is at its site", {{"hat", J, S, 0, "3x"}}, " 0 0 0 0"},
        {"adults belong to the last juvenile column", {{"gra", A, R}}, " 0 0 0 1"},
        // Once an event has belonged, the first one that does not ends the fill: what
        // comes after it is not looked at, even where it would belong again.
        {"the fill ends at the first event that does not belong",
         {{"mc", J, R}, {"jd", J, R}, {"mc", J, S}},
         " 1 1 0 0"},
        {"a later removal placed back in an ended column",
         {{"mc", J, R}, {"jd", J, R}, {"bv", J, S, 0, "400"}},
         " 1 1 0 0"},
        {"no events", {}, " 0 0 0 0"},
    };
    for (const ColumnCase& c : cases)
        EXPECT_EQ(columns(l, c.events), c.line) << c.label;
}

TEST_F(HistoryColumnsTest, CombinedColumn) {
    // numMainSites 2: mc, jd, and a combined column from bv to the end of the river.
    const HistorySiteList l = list({"mc", "jd", "bv", "tw"}, {}, 2);
    const std::vector<ColumnCase> cases = {
        {"a detection below the combined site", {{"mc", J, R}, {"tw", J, R}}, " 1 0 1"},
        {"S at the combined site is R", {{"bv", J, S}}, " 0 0 1"},
        {"U below the combined site is R", {{"tw", J, U}}, " 0 0 1"},
        {"main sites and the combined column",
         {{"jd", J, R}, {"bv", J, R}, {"tw", J, R}},
         " 0 1 1"},
    };
    for (const ColumnCase& c : cases)
        EXPECT_EQ(columns(l, c.events), c.line) << c.label;
}

TEST_F(HistoryColumnsTest, JuvenileAndAdultColumns) {
    // Juveniles down mc, jd, bv; adults up bo 234, mca 470, gra 695.
    const HistorySiteList l = list({"mc", "jd", "bv"}, {"bo", "mca", "gra"});
    const std::vector<ColumnCase> cases = {
        {"transported, then an adult return",
         {{"mc", J, R}, {"jd", J, T}, {"bo", A, R}, {"mca", A, R}, {"gra", A, R}},
         " 1 2 0 1 1 1"},
        {"a juvenile removal blanks the adult columns",
         {{"mc", J, R}, {"jd", J, S}, {"bo", A, R}},
         " 1 2 0 0 0 0"},
        {"an adult S below the first adult site", {{"mc", J, R}, {"tw", A, S}}, " 1 0 2 0 0 0"},
        {"an adult R below the first adult site", {{"tw", A, R}}, " 0 0 0 0 0 0"},
        {"an adult S between two adult sites", {{"rch", A, S}, {"gra", A, R}}, " 0 0 0 2 0 0"},
        {"S at the last adult site is R", {{"bo", A, R}, {"gra", A, S}}, " 0 0 0 1 0 1"},
    };
    for (const ColumnCase& c : cases)
        EXPECT_EQ(columns(l, c.events), c.line) << c.label;
}

TEST_F(HistoryColumnsTest, ReleaseSiteIsNoColumn) {
    // The last column (bv) has no next site and takes everything at or below it.
    const HistorySiteList l = list({"gr", "mc", "jd", "bv"}, {}, -1, true);
    // With skipFirst, gr is the release site and has no column. tw lies below bv, the last column,
    // so it counts there. The first column's event keeps its own site, mc.
    EXPECT_EQ(columns(l, {{"gr", J, R}, {"mc", J, R}, {"tw", J, R}}), " 1 0 1");
    EXPECT_EQ(history.events[0].site, site("mc"));
}

TEST_F(HistoryColumnsTest, AdultCodesByOceanYear) {
    HistoryCodeTable::instance().setAdultCoding(true);
    // Ocean years are counted from this migration year: per the cases, an event on 1 August of
    // 2010 gives 0, 2011 gives 1, 2012 gives 2, and so on.
    history.cutoffs.migrationYear = 2010;
    const HistorySiteList l = list({}, {"bo", "mca"});
    const auto d = [](int year) { return julianDay(year, 8, 1); };
    const std::vector<ColumnCase> cases = {
        {"0 ocean years", {{"bo", A, R, d(2010)}}, " A 0"},
        {"1 ocean year", {{"bo", A, R, d(2011)}}, " A 0"},
        {"2 ocean years", {{"bo", A, R, d(2012)}}, " B 0"},
        {"5 ocean years", {{"bo", A, R, d(2015)}}, " D 0"},
        {"B with 3", {{"bo", A, B, d(2013)}}, " C 0"},
        {"S with 3", {{"bo", A, S, d(2013)}}, " c 0"},
        {"T", {{"bo", A, T, d(2012)}}, " 0 0"},
        {"S at the last site is R", {{"mca", A, S, d(2013)}}, " 0 C"},
        // The first belonging event with ocean years decides; 0 leaves the column open.
        {"0 then 2 years", {{"bo", A, R, d(2010)}, {"rch", A, R, d(2012)}}, " B 0"},
        {"1 then 2 years", {{"bo", A, R, d(2011)}, {"rch", A, R, d(2012)}}, " A 0"},
    };
    for (const ColumnCase& c : cases)
        EXPECT_EQ(columns(l, c.events), c.line) << c.label;

    // Juvenile columns keep the plain codes, but T is "3".
    const HistorySiteList both = list({"mc", "jd", "bv"}, {"bo", "mca", "gra"});
    // Under adult coding, a juvenile T is written "3". The adult R two ocean years after migration
    // gives B in bo's column.
    EXPECT_EQ(columns(both, {{"mc", J, R}, {"jd", J, T}, {"bo", A, R, d(2012)}}), " 1 3 0 B 0 0");
}

TEST_F(HistoryColumnsTest, ColumnCodesByStage) {
    const HistorySiteList l = list({"mc"}, {});
    // Sets the events directly, bypassing buildColumns. The null event and the juvenile N both
    // write 0, while an R of unknown stage writes U.
    history.events = {HistoryEvent::nullEvent, HistoryEvent(site("mc"), Stage::Unknown, R, 1, 1, 1),
                      HistoryEvent(site("mc"), J, N, 0, 0, 0)};
    EXPECT_EQ(history.historyLine(l), " 0 U 0");
}

TEST_F(HistoryColumnsTest, CovariatesFollowTheCodes) {
    const HistorySiteList l = list({"mc", "jd", "bv", "tw"}, {});
    load({{"mc", J, R}});
    // Covariates follow the codes only when withCovariates is set, and an empty covariate is
    // written as NA.
    history.covariates = {"134", ""};
    history.buildColumns(l);
    EXPECT_EQ(history.historyLine(l), " 1 0 0 0");
    history.withCovariates = true;
    EXPECT_EQ(history.historyLine(l), " 1 0 0 0 134 NA");
}

TEST_F(HistoryColumnsTest, EmptySiteListGivesNoColumns) {
    const HistorySiteList l;
    load({{"mc", J, R}});
    history.releaseDate = 2455682.5;
    history.withCovariates = true;
    history.covariates = {"134"};
    // With no sites, the date line holds only the tag and the release date in fixed notation, and
    // the travel-time line only the tag.
    EXPECT_EQ(history.detectionDateLine(l), "3D9.1BF1234567 2455682.500000");
    EXPECT_EQ(history.travelTimeLine(l), "3D9.1BF1234567");
    history.buildColumns(l);
    EXPECT_TRUE(history.events.empty());
    EXPECT_EQ(history.historyLine(l), " 134");

    // With the release site skipped, a list of no sites still has no columns.
    HistorySiteList skipped;
    // Skipping the first of zero sites must not give a negative or phantom column.
    skipped.skipFirst = true;
    load({{"mc", J, R}});
    history.buildColumns(skipped);
    EXPECT_TRUE(history.events.empty());
}

class HistoryLinesTest : public HistoryColumnsTest {
protected:
    void loadTimed(const std::vector<Ev>& events) {
        history.setTagId("TAG");
        // Times are indexed by event position, so loadTimed handles at most three events.
        const double firsts[] = {2455690.25, 2455692.5, 2455694.0};
        const double lasts[] = {2455690.75, 2455692.625, 2455694.0};
        for (std::size_t i = 0; i < events.size(); ++i)
            history.addDetection(site(events[i].site), events[i].stage, events[i].type, firsts[i],
                                 lasts[i], 2);
    }
};

TEST_F(HistoryLinesTest, DetectionDateAndTravelTimeLines) {
    // numMainSites has no say here: one entry per site.
    const HistorySiteList l = list({"mc", "jd", "bv"}, {}, 1);
    loadTimed({{"mc", J, R}, {"jd", J, S}, {"bv", J, R}});
    history.releaseDate = 2455682.5;
    // The date line holds the release date, then a first and last time per site. Travel time is
    // each time minus the release: 2455690.25 − 2455682.5 = 7.75. The S at jd removes the fish, so
    // bv has 0 in both lines.
    EXPECT_EQ(history.detectionDateLine(l), "TAG 2455682.500000 2455690.250000 2455690.750000 "
                                            "2455692.500000 2455692.625000 0.000000 0.000000");
    EXPECT_EQ(history.travelTimeLine(l),
              "TAG 7.750000 8.250000 10.000000 10.125000 0.000000 0.000000");

    // A release date of -1 writes 0 as the release date and -999 for every travel time where a
    // detection exists; unseen sites stay 0.
    history.releaseDate = -1;
    EXPECT_EQ(history.detectionDateLine(l), "TAG 0.000000 2455690.250000 2455690.750000 "
                                            "2455692.500000 2455692.625000 0.000000 0.000000");
    EXPECT_EQ(history.travelTimeLine(l),
              "TAG -999.000000 -999.000000 -999.000000 -999.000000 0.000000 0.000000");
}

TEST_F(HistoryLinesTest, ColumnEventsStopAtRemovalAndTransport) {
    const HistorySiteList l = list({"mc", "jd"}, {"bo"});
    struct Case {
        const char* label;
        std::vector<Ev> events;
        std::vector<int> entries; // index of the event of each entry, -1 for the null event
    };
    // The bo entry is blanked after a removal but not after a transport, because transport stops
    // only juvenile entries.
    const std::vector<Case> cases = {
        {"every site seen", {{"mc", J, R}, {"jd", J, R}, {"bo", A, R}}, {0, 1, 2}},
        {"transport blanks juvenile sites only",
         {{"mc", J, T}, {"jd", J, R}, {"bo", A, R}},
         {0, -1, 2}},
        // The blanked entry's own event still counts: its S removes the fish.
        {"a removal behind a transport", {{"mc", J, T}, {"jd", J, S}, {"bo", A, R}}, {0, -1, -1}},
        {"a removal", {{"mc", J, U}, {"jd", J, R}, {"bo", A, R}}, {0, -1, -1}},
        {"an unseen site", {{"jd", J, R}}, {-1, 0, -1}},
        {"an event of the other stage", {{"bv", A, R}}, {-1, -1, 0}},
    };
    for (const Case& c : cases) {
        loadTimed(c.events);
        const std::vector<const HistoryEvent*> entries = history.columnEvents(l);
        ASSERT_EQ(entries.size(), c.entries.size()) << c.label;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const HistoryEvent* expected =
                c.entries[i] < 0 ? &HistoryEvent::nullEvent
                                 : &history.events[static_cast<std::size_t>(c.entries[i])];
            EXPECT_EQ(entries[i], expected) << c.label << " #" << i;
        }
    }

    // The release site of a skipped first site has its entry all the same.
    const HistorySiteList skipped = list({"gr", "mc"}, {}, -1, true);
    loadTimed({{"gr", J, R}});
    history.releaseDate = 2455682.5;
    // gr gets its entry even though it is skipped as a column: 2455690.25 and 2455690.75 minus the
    // release give 7.75 and 8.25, and mc is unseen, so 0.
    EXPECT_EQ(history.travelTimeLine(skipped), "TAG 7.750000 8.250000 0.000000 0.000000");
}
} // namespace
