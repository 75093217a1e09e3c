/*
 * Tests HistorySiteList against the shared sites fixture: name lookup into the site list, how
 * numMainSites and skipFirst set the column count, and how column indexes map to sites and stages.
 * SitesConfig is loaded in SetUp and cleared in TearDown, so each test starts from the same site
 * set.
 */
#include "engine/HistorySiteList.h"
#include "config/SitesConfig.h"
#include "config/Stage.h"

#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class HistorySiteListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zandor_test::loadSitesFixture("histories/sites.txt")); }
    void TearDown() override { SitesConfig::instance().clear(); }

    static const Site* site(const char* code) { return SitesConfig::instance().findSite(code); }

    // Builds four juvenile sites; the tests vary only the main-site count and whether the release
    // site is skipped.
    static HistorySiteList juvenileList(int numMainSites, bool skipFirst) {
        HistorySiteList list;
        for (const char* code : {"mc", "jd", "bv", "tw"})
            list.addSiteByName(code);
        list.numJuvenile = 4;
        list.numMainSites = numMainSites;
        list.skipFirst = skipFirst;
        return list;
    }
};

// A name matching no site still adds an entry, holding nullptr, and siteAt returns nullptr for any
// index outside the list.
TEST_F(HistorySiteListTest, AddSiteByNameFindsCodeNameOrListedCode) {
    HistorySiteList list;
    list.addSiteByName("mc");
    list.addSiteByName("John Day");
    list.addSiteByName("BCC");
    list.addSiteByName("xyz");
    ASSERT_EQ(list.sites.size(), 4u);
    EXPECT_EQ(list.siteAt(0), site("mc"));
    EXPECT_EQ(list.siteAt(1), site("jd"));
    EXPECT_EQ(list.siteAt(2), site("bv"));
    EXPECT_EQ(list.siteAt(3), nullptr);
    EXPECT_EQ(list.siteAt(4), nullptr);
    EXPECT_EQ(list.siteAt(-1), nullptr);
    ASSERT_NE(site("mc"), nullptr);
}

TEST_F(HistorySiteListTest, PeriodCount) {
    struct Case {
        int numMainSites;
        bool skipFirst;
        int periods;
    };
    // Below the site count, numMainSites n gives n columns plus one combined column. -1, or any
    // value at or above the count, gives one column per site. 0 leaves just the combined column.
    // skipFirst drops the first site before counting, so 2 with skipFirst gives jd, bv and the
    // combined column.
    const Case cases[] = {
        {2, false, 3}, // mc, jd and the combined column at bv
        {-1, false, 4}, {4, false, 4}, {7, false, 4},
        {0, false, 1},  {3, false, 4}, {-1, true, 3}, // jd, bv, tw
        {2, true, 3},   {1, true, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(juvenileList(c.numMainSites, c.skipFirst).periodCount(), c.periods)
            << c.numMainSites << " " << c.skipFirst;
    }
}

// Unlike a filled list, where numMainSites 0 still gives one combined column, a list of only the
// skipped release site has no columns at all.
TEST_F(HistorySiteListTest, EmptyListHasNoColumnsEvenWithTheReleaseSiteSkipped) {
    HistorySiteList list;
    EXPECT_EQ(list.periodCount(), 0);
    list.skipFirst = true;
    EXPECT_EQ(list.periodCount(), 0);
    list.addSiteByName("gr");
    EXPECT_EQ(list.periodCount(), 0);
    list.numMainSites = 0;
    EXPECT_EQ(list.periodCount(), 0);
}

TEST_F(HistorySiteListTest, AdultSiteAfterTheJuvenileSitesIsAnAdultColumn) {
    HistorySiteList list = juvenileList(-1, true);
    list.addSiteByName("bo");
    EXPECT_EQ(list.periodCount(), 4);
    // firstColumnSite is the site index of column 0, 1 here because gr is skipped. Adding it to a
    // column index gives that column's site index.
    const int k = list.firstColumnSite();
    EXPECT_EQ(k, 1);
    EXPECT_EQ(list.siteAt(k + 3), site("bo"));
    EXPECT_EQ(list.stageAt(k + 2), Stage::Juvenile); // tw
    EXPECT_EQ(list.stageAt(k + 3), Stage::Adult);    // bo
}
} // namespace
