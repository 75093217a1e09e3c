// What the tag tracker finds without a window: the line search, the events of a run's
// input lines and their rows, the earliest of many events, the rows a page may show, and
// the capture-history table with its labels.
#include "common/TestSupport.h"
#include "config/LineReader.h"
#include "config/RunRecord.h"
#include "config/SitesConfig.h"
#include "engine/RunInfoDocument.h"
#include "results/CaptureHistoryTable.h"
#include "results/LineSearch.h"
#include "results/ShownEvents.h"
#include "results/TrackerEvent.h"
#include "results/TrackerRowBudget.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {
// Writes the bytes into a file of the test's own folder; returns its path.
std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = zandor_test::makeTestFolder("tracker") + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

RunInfoDocument runInfo(const std::string& elements) {
    RunInfoDocument doc;
    EXPECT_TRUE(doc.parse("<zandor_run_info>" + elements + "</zandor_run_info>"));
    return doc;
}
} // namespace

TEST(TrackerLineSearch, FindsLinesAcrossBlocksAndSkipsComments) {
    // A file of many blocks, the code on the line that straddles a block boundary.
    std::string bytes;
    const std::string filler = std::string(63, 'x') + '\n';
    while (bytes.size() < (4 << 20) - 10)
        bytes += filler;
    bytes += "3D9.ABC,GRJ,a line across the block boundary\r\n";
    bytes += "#3D9.ABC in a comment\n";
    while (bytes.size() < (5 << 20))
        bytes += filler;
    bytes += "last 3D9.ABC without a line end";
    const std::string path = writeFile("big.txt", bytes);
    const std::vector<std::string> expected = {"3D9.ABC,GRJ,a line across the block boundary",
                                               "last 3D9.ABC without a line end"};
    EXPECT_EQ(grepLines(path, "3D9.ABC"), expected);
    EXPECT_TRUE(grepLines(path + ".missing", "3D9").empty());
    // A short code also finds the lines of longer codes that hold it.
    EXPECT_EQ(grepLines(path, "ABC").size(), 2u);
}

TEST(TrackerLineSearch, NeverFindsALineLongerThanTheBound) {
    // Lines just within and just past the bound, one of them across block boundaries, and
    // a last line past it without a line end; the short lines around them are still found.
    const std::size_t bound = LineReader::maxLineLength;
    std::string bytes = "3D9.ABC first\n";
    bytes += "3D9.ABC" + std::string(bound - 7, 'x') + "\n";
    bytes += "3D9.ABC" + std::string(bound - 6, 'y') + "\n";
    bytes += "3D9.ABC middle\r\n";
    bytes += std::string(3 * bound, ',') + "3D9.ABC\n";
    bytes += "3D9.ABC last\n";
    bytes += "3D9.ABC" + std::string(bound, 'z');
    const std::vector<std::string> lines = grepLines(writeFile("long.txt", bytes), "3D9.ABC");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "3D9.ABC first");
    EXPECT_EQ(lines[1].size(), LineReader::maxLineLength);
    EXPECT_EQ(lines[2], "3D9.ABC middle");
    EXPECT_EQ(lines[3], "3D9.ABC last");
}

// Each input file's line becomes the row the event table shows; a detection takes its
// detector from the sites configuration, an unknown one stays empty.
TEST(TrackerEvents, TheRowOfALineOfEachInputFile) {
    ASSERT_TRUE(SitesConfig::instance().load(
        QString::fromLatin1(ZANDOR_TEST_DATA "/sites/small_river.txt")));
    const struct {
        TrackerInput input;
        const char* line;
        std::vector<std::string> cells;
    } cases[] = {
        {TrackerInput::Tagging,
         "3D9.AAA1,2002-04-20 10:00:00,SNAKER,1,1,H,155",
         {"SNAKER", "04/20/2002 10:00:00", "", "RELEASE", "", "f"}},
        {TrackerInput::Tagging,
         "3D9.BBB2,,SNAKER,1,1,H,140",
         {"SNAKER", "01/01/-4713 -12:00:00", "", "RELEASE", "", "f"}},
        {TrackerInput::Interrogation,
         "3D9.AAA1,GRJ,2002-05-01 06:30:00,01",
         {"GRJ", "05/01/2002 06:30:00", "R", "RIGHT, UPPER", "01", "f"}},
        {TrackerInput::Interrogation,
         "3D9.AAA1,XXX,2002-05-04 07:00:00,01",
         {"XXX", "05/04/2002 07:00:00", "", "", "01", "f"}},
        {TrackerInput::Recapture,
         "3D9.AAA1,2002-05-02 09:15:00,LGR,522.173",
         {"LGR", "05/02/2002 09:15:00", "", "RECAPTURE", "", "f"}},
        {TrackerInput::Mortality,
         "3D9.AAA1,2002-05-02 09:15:00,LGR,522.173",
         {"LGR", "05/02/2002 09:15:00", "", "MORTALITY", "", "f"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trackerEventCells(trackerEvent(c.input, c.line, "f")), c.cells) << c.line;
    EXPECT_EQ(trackerEventHeads().size(), cases[0].cells.size());
    SitesConfig::instance().clear();

    RunRecord run;
    run.tagFile = "a.tag";
    run.obsFile = "a.obs";
    run.recapFile = "none";
    run.mortFile = "a.mrt";
    const std::vector<std::pair<TrackerInput, std::string>> inputs = {
        {TrackerInput::Tagging, "a.tag"},
        {TrackerInput::Interrogation, "a.obs"},
        {TrackerInput::Mortality, "a.mrt"}};
    EXPECT_EQ(trackerInputs(run), inputs);
}

// A table that cannot show every event keeps each site's first and last, then the earliest
// of the rest; what it keeps comes in date order, events of one date as they came.
TEST(TrackerEvents, ACutTableKeepsEachSitesFirstAndLastThenTheEarliest) {
    struct Case {
        const char* what;
        std::size_t keep;
        std::vector<std::pair<std::string, double>> events; // site, date; named by their index
        std::vector<std::string> kept;
    };
    std::vector<std::pair<std::string, double>> shedTag;
    for (int day = 1; day <= 10; ++day)
        shedTag.emplace_back("GRJ", day);
    shedTag.emplace_back("LGR", 20);
    const Case cases[] = {
        {"all fit", 5, {{"A", 3}, {"B", 1}, {"A", 2}}, {"1", "2", "0"}},
        {"one site",
         3,
         {{"A", 5}, {"A", 1}, {"A", 4}, {"A", 1}, {"A", 3}, {"A", 2}, {"A", 9}, {"A", 2}},
         {"1", "3", "6"}},
        {"a shed tag, then the fish elsewhere", 3, shedTag, {"0", "9", "10"}},
        {"more sites than rows: the earliest sites' first",
         2,
         {{"A", 5}, {"B", 1}, {"C", 3}, {"A", 6}},
         {"1", "2"}},
        {"sites beyond twice the rows, one of them again earlier",
         1,
         {{"A", 5}, {"B", 4}, {"C", 2}, {"D", 3}, {"A", 1}},
         {"4"}},
        {"nothing kept", 0, {{"A", 1}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownEvents events(c.keep);
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            TrackerEvent event;
            event.site = c.events[i].first;
            event.date = c.events[i].second;
            event.source = std::to_string(i);
            events.add(event);
        }
        EXPECT_EQ(events.count(), static_cast<long long>(c.events.size()));
        std::vector<std::string> kept;
        for (const TrackerEvent& event : events.take())
            kept.push_back(event.source);
        EXPECT_EQ(kept, c.kept);
    }
}

// Each list shows at most its bound, and the page at most its own in all.
TEST(TrackerRows, EachListTakesWhatThePageHasLeft) {
    TrackerRowBudget budget;
    const struct {
        long long matched;
        std::size_t available;
        std::size_t shown;
    } lists[] = {
        {10, 10, 10},
        {100000, trackerRowsPerList, trackerRowsPerList},
        {50, 20, 20}, // fewer at hand than matched
        {0, 0, 0},
        {100000, trackerRowsPerList, trackerRowsPerList},
        {100000, trackerRowsPerList, trackerRowsPerList},
        {100000, trackerRowsPerList, trackerRowsPerList},
        // What the page has left, short of the list's bound, then nothing.
        {100000, trackerRowsPerList, trackerRowsPerPage - 30 - 4 * trackerRowsPerList},
        {100000, trackerRowsPerList, 0},
    };
    for (const auto& list : lists) {
        const std::size_t keep = budget.keep();
        EXPECT_EQ(budget.take(list.matched, list.available), list.shown) << list.matched;
        EXPECT_LE(list.shown, keep);
    }
    EXPECT_EQ(budget.keep(), 0u);
}

TEST(TrackerCaptureHistory, ARowPerLineUnderTheLabelsOfTheWidest) {
    const RunInfoDocument doc = runInfo("<juvenileSite>S1</juvenileSite><juvenileSite>S2"
                                        "</juvenileSite><numMainSites>2</numMainSites>");
    const CaptureHistoryTable table =
        captureHistoryTable(doc, {"3D9.A 1 1 0", "3D9.AB\t1 0 1 155\r"});
    EXPECT_EQ(table.columns, 5);
    EXPECT_EQ(table.labels, (std::vector<std::string>{"Tag ID", "rel", "S1", "S2", "icov 1"}));
    EXPECT_EQ(table.rows, (std::vector<std::vector<std::string>>{
                              {"3D9.A", "1", "1", "0"}, {"3D9.AB", "1", "0", "1", "155"}}));
    const CaptureHistoryTable none = captureHistoryTable(doc, {});
    EXPECT_EQ(none.columns, 0);
    EXPECT_TRUE(none.rows.empty());
}

TEST(TrackerCaptureHistory, LabelsFollowTheRunInfo) {
    struct Case {
        const char* settings; // elements of the run-info document
        int columns;
        std::vector<std::string> labels;
    };
    const std::string sites = "<juvenileSite>S1</juvenileSite><juvenileSite>S2</juvenileSite>"
                              "<juvenileSite>S3</juvenileSite><adultSite>A1</adultSite>"
                              "<adultSite>A2</adultSite>";
    const Case cases[] = {
        {"<numMainSites>3</numMainSites><siteRel>false</siteRel>",
         6,
         {"Tag ID", "rel", "S1", "S2", "S3", "A1a+A2a"}},
        // The run's own site-release setting drops the first site, which is the release and
        // no column: the main sites are counted from the second, as the file's columns are.
        {"<numMainSites>3</numMainSites><siteRel>true</siteRel>",
         6,
         {"Tag ID", "rel", "S2", "S3", "A1a", "A2a"}},
        {"<numMainSites>2</numMainSites><siteRel>true</siteRel>",
         7,
         {"Tag ID", "rel", "S2", "S3", "A1a+A2a", "icov 1", "icov 2"}},
        {"<numMainSites>0</numMainSites><siteRel>true</siteRel>",
         3,
         {"Tag ID", "rel", "S2+S3+A1a+A2a"}},
        // A negative number of main sites gives every site a column of its own.
        {"<numMainSites>-1</numMainSites>",
         8,
         {"Tag ID", "rel", "S1", "S2", "S3", "A1a", "A2a", "icov 1"}},
        {"<numMainSites>5</numMainSites><outputFormat>TALLEN</outputFormat>",
         7,
         {"Tag ID", "S1", "S2", "S3", "A1a", "A2a"}},
        {"<numMainSites>0</numMainSites>", 3, {"Tag ID", "rel", "S1+S2+S3+A1a+A2a"}},
        {"<numMainSites>3</numMainSites>", 4, {"Tag ID", "rel", "S1", "S2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(captureHistoryLabels(runInfo(sites + c.settings), c.columns), c.labels)
            << c.settings << " " << c.columns;
}
