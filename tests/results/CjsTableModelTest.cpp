// What the Cormack-Jolly-Seber page's tables hold, without a window: the heads that say
// what each occasion stands for, and the estimate cells.
#include "results/CjsTableModel.h"
#include "common/TestSupport.h"
#include "config/SitesConfig.h"
#include "engine/RunInfoDocument.h"
#include "results/CjsResults.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {
using Texts = std::vector<std::string>;

// The fixture's three periods over sites A, B and C, two main sites, released at the
// release site: two populations.
std::unique_ptr<CjsResults> twoPopulations() {
    const std::string path = zandor_test::dataPath("results/two_populations.ch");
    std::ifstream in(path);
    return std::make_unique<CjsResults>(in, path);
}

RunInfoDocument runInfo(const std::string& elements) {
    RunInfoDocument doc;
    EXPECT_TRUE(doc.parse("<zandor_run_info>" + elements + "</zandor_run_info>"));
    return doc;
}

const std::string threeSites =
    "<juvenileSite>A</juvenileSite><juvenileSite>B</juvenileSite><juvenileSite>C</juvenileSite>";
} // namespace

TEST(CjsTableModel, HeadsFollowTheColumnsOfTheCaptureHistoryFile) {
    const std::unique_ptr<CjsResults> results = twoPopulations();
    const struct {
        std::string info;
        Texts survival;
        Texts capture;
        int captureSpan;
    } cases[] = {
        // Site C is named nowhere: the periods end at B.
        {threeSites + "<numMainSites>2</numMainSites><siteRel>false</siteRel>",
         {"Rel-A", "A-B", "Rel-B"},
         {"A", "B"},
         2},
        {threeSites + "<numMainSites>-1</numMainSites>", {"Rel-A", "A-B", "Rel-B"}, {"A", "B"}, -1},
        {threeSites + "<numMainSites>0</numMainSites>", {"Rel-A", "A-B", "Rel-B"}, {"A", "B"}, 0},
        // Released at the first site: it starts every reach and has no capture column.
        {threeSites + "<numMainSites>2</numMainSites><siteRel>true</siteRel>",
         {"A-B", "B-C", "A-C"},
         {"B", "C"},
         2},
        // Fewer sites than periods: heads as far as the sites go, no whole reach.
        {"<juvenileSite>A</juvenileSite><numMainSites>5</numMainSites>", {"Rel-A"}, {"A", ""}, 2},
    };
    for (const auto& c : cases) {
        const CjsTableModel model(*results, runInfo(c.info), 4, 4);
        EXPECT_EQ(model.survivalHeads(), c.survival) << c.info;
        EXPECT_EQ(model.captureHeads(), c.capture) << c.info;
        EXPECT_EQ(model.captureSpan(), c.captureSpan) << c.info;
    }
}

TEST(CjsTableModel, HeadsNameSitesByTheirShortNamesAndUnknownOnesByTheirCodes) {
    ASSERT_TRUE(SitesConfig::instance().load(
        QString::fromLatin1(ZANDOR_TEST_DATA "/results/alder_only_sites.txt")));
    const std::unique_ptr<CjsResults> results = twoPopulations();
    const CjsTableModel model(*results, runInfo(threeSites + "<numMainSites>2</numMainSites>"), 4,
                              4);
    EXPECT_EQ(model.survivalHeads(), (Texts{"Rel-Alder", "Alder-B", "Rel-B"}));
    EXPECT_EQ(model.captureHeads(), (Texts{"Alder", "B"}));
    SitesConfig::instance().clear();
}

// The figures worked by hand for the north population (see the page's tests), with the
// decimals of the user's settings.
TEST(CjsTableModel, CellsHoldEachEstimateWithItsStandardError) {
    const std::unique_ptr<CjsResults> results = twoPopulations();
    const RunInfoDocument info = runInfo(threeSites + "<numMainSites>2</numMainSites>");
    const CjsTableModel model(*results, info, 4, 4);
    EXPECT_EQ(model.populations(), 2);
    EXPECT_EQ(model.populationName(0), "north");
    EXPECT_EQ(model.survivalCells(0),
              (Texts{"0.9519 (0.0834)", "0.9859 (0.1495)", "0.9385 (0.1426)"}));
    EXPECT_EQ(model.captureCells(0), (Texts{"0.7273 (0.1343)", "0.6557 (0.1621)"}));
    EXPECT_EQ(model.finalProductCell(0), "0.7143 (0.1707)");
    const CjsTableModel coarse(*results, info, 2, 1);
    EXPECT_EQ(coarse.finalProductCell(1), "0.60 (0.2)");

    // A population never seen again: every estimate is NaN.
    std::istringstream unseen("Dravo2\nnever seen\nnpop 1\nnper 2\nntag 3\ncaptureHistories\n"
                              "1 0 0\n1 0 0\n1 0 0\n");
    const CjsResults none(unseen, "unseen.ch");
    const std::vector<std::string> cells = CjsTableModel(none, info, 4, 4).survivalCells(0);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells[0], "nan (nan)");
}
