#include "config/DateTime.h"
#include "config/EventType.h"
#include "config/Site.h"
#include "config/SitesConfig.h"
#include "config/Stage.h"
#include "engine/FishHistory.h"
#include "engine/HistoryCodeTable.h"
#include "engine/HistorySiteList.h"

#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {
using namespace EventType;
constexpr int J = Stage::Juvenile;
constexpr int A = Stage::Adult;

// Rules that treat a reach (rch, 300 to 320) by its start or by its end. A point site at 310,
// inside the reach, tells the two apart.
class HistoryReachTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(zandor_test::loadSitesFixture("histories/sites.txt"));
        reset();
        mid.setRiverKm("310", "");
        ASSERT_NE(site("rch"), nullptr);
        ASSERT_TRUE(site("rch")->hasReach());
    }
    void TearDown() override {
        reset();
        SitesConfig::instance().clear();
    }
    static void reset() { HistoryCodeTable::instance().setAdultCoding(false); }

    const Site* site(const std::string& code) const {
        return code == "mid" ? &mid : SitesConfig::instance().findSite(code);
    }

    struct Ev {
        const char* site;
        int stage;
        int type;
    };

    void load(const std::vector<Ev>& events) {
        history.setTagId("TAG");
        double t = julianDay(2011, 5, 1);
        for (const Ev& e : events) {
            t += 1;
            history.addDetection(site(e.site), e.stage, e.type, t, t, 2);
        }
    }

    HistorySiteList list(const std::vector<const char*>& codes, int numJuvenile) const {
        HistorySiteList l;
        for (const char* code : codes)
            l.sites.push_back(site(code));
        l.numJuvenile = numJuvenile;
        return l;
    }

    std::string codes() const {
        std::string text;
        for (const HistoryEvent& e : history.events)
            text += (text.empty() ? "" : " ") + e.site->code;
        return text;
    }

    Site mid{"mid", 100, false};
    FishHistory history;
};

TEST_F(HistoryReachTest, ColumnsPlaceJuvenilesAtTheReachEndAndAdultsAtItsStart) {
    struct Case {
        const char* label;
        std::vector<const char*> sites;
        int numJuvenile;
        Ev event;
        const char* line;
    };
    const Case cases[] = {
        // 320 lies between jd (351) and mid (310): jd's column.
        {"juvenile", {"jd", "mid", "bv"}, 3, {"rch", J, S}, " 2 0 0"},
        // 300 lies between bo (234) and mid (310): bo's column.
        {"adult", {"bo", "mid", "mca"}, 0, {"rch", A, S}, " 2 0 0"},
    };
    for (const Case& c : cases) {
        const HistorySiteList l = list(c.sites, c.numJuvenile);
        load({c.event});
        history.buildColumns(l);
        EXPECT_EQ(history.historyLine(l), c.line) << c.label;
    }
}

TEST_F(HistoryReachTest, ChecksTakeTheReachStartOrEndByRule) {
    // The look-up compares starts: a detection at the reach is found for the reach.
    load({{"rch", J, R}});
    EXPECT_EQ(&history.eventAtSite(site("rch"), J), &history.events[0]);

    // Removed upstream of the first site: the reach end (320) lies above 310.
    const HistorySiteList first = list({"mid", "bv"}, 2);
    load({{"rch", J, S}});
    EXPECT_TRUE(history.removedBeforeFirstSite(first));

    struct Case {
        const char* label;
        std::vector<Ev> events;
        bool outOfSequence;
    };
    const Case cases[] = {
        // A juvenile is judged by the reach end: 320 lies above 310.
        {"juvenile into the reach from inside it", {{"mid", J, R}, {"rch", J, R}}, true},
        // An adult is judged by the reach start: 310 does not lie below 300.
        {"adult from the reach to inside it", {{"bo", A, R}, {"rch", A, R}, {"mid", A, R}}, false},
    };
    for (const Case& c : cases) {
        load(c.events);
        EXPECT_EQ(history.isOutOfSequence(), c.outOfSequence) << c.label;
    }

    // The adult-return clean-up compares starts: the reach (300) lies below the anchor at
    // 310, so it begins the last ascent and stays.
    load({{"rch", A, R}, {"mid", A, R}});
    history.applyAdultCleanup(FishHistory::AdultCleanup::LastAscent);
    EXPECT_EQ(codes(), "rch mid");
}

TEST(HistoryLineFormat, AnyValueIsWrittenWholeInFixedNotation) {
    FishHistory history;
    history.setTagId("TAG");
    history.releaseDate = 1e300;
    char expected[400];
    std::snprintf(expected, sizeof expected, "TAG %.6f", 1e300);
    EXPECT_EQ(history.detectionDateLine(HistorySiteList()), expected);
}
} // namespace
