// The travel-time page: its three tables read back cell by cell, the CSV export, the run
// list of a group of several runs, the files it cannot read, and requests that arrive
// while a build lets events through.
#include "common/ResultsPageTest.h"

#include "app/results/TravelTimePage.h"
#include "common/NonRegularFiles.h"
#include "config/LineReader.h"
#include "config/ZandorSettings.h"

#include <QFile>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>

#include <ostream>

namespace {

const char* const csvHead = "site 1, site 2, arithmetic mean, arithmetic mean se, harmonic mean, "
                            "harmonic mean se, count";

// The CSV of tests/data/results/two_sites.dd: release to A {2, 4}, release to B {5, 6},
// A to B {2.5, 2}.
const QStringList twoSitesCsv = {
    csvHead,
    "rel,A,3.000000000000000,1.000000000000000,2.666666666666667,0.888888888888889,2",
    "rel,B,5.500000000000000,0.500000000000000,5.454545454545454,0.495867768595042,2",
    "A,B,2.250000000000000,0.250000000000000,2.222222222222222,0.246913580246914,2",
    "",
};

} // namespace

class TravelTimePageTest : public ResultsPageTest {
protected:
    void showTravelTimes(ResultsManagerImpl& window, const QString& group) {
        window.setGroup(group);
        child<QTabWidget>(&window, "tabWidget")->setCurrentWidget(&page<TravelTimePage>(window));
    }
    static QStringList csvLines(const ResultsManagerImpl& window) {
        return page<TravelTimePage>(window).csvText().split('\n');
    }
};

TEST_F(TravelTimePageTest, TablesOfMeansAndCountsForEveryPairOfPoints) {
    copyFixture("results/two_sites.dd", "out/two_sites.dd");
    copyFixture("results/two_sites.cfg", "out/two_sites.cfg");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTravelTimes(window, "two_sites");
    EXPECT_FALSE(page<TravelTimePage>(window).isStale());
    EXPECT_EQ(child<QComboBox>(&window, "ttRunCombo")->count(), 1);
    EXPECT_EQ(child<QComboBox>(&window, "ttRunCombo")->itemText(0), "two_sites");
    EXPECT_FALSE(child<QComboBox>(&window, "ttRunCombo")->isEnabled());

    EXPECT_EQ(page<TravelTimePage>(window).text().section('\n', 0, 1),
              "Travel Time Estimates (days) for \"two_sites\"\n"
              "Arithmetic means (with Standard Errors):");
    EXPECT_TRUE(page<TravelTimePage>(window).text().contains("\nHarmonic means (with Standard "
                                                             "Errors):\n"));
    EXPECT_TRUE(page<TravelTimePage>(window).text().contains("\nCounts:\n"));

    const std::vector<QTextTable*> tables =
        ::tables(child<QTextEdit>(&window, "ttTextEdit")->document());
    ASSERT_EQ(tables.size(), 3u);
    for (QTextTable* table : tables) {
        ASSERT_EQ(table->rows(), 3);
        ASSERT_EQ(table->columns(), 3);
        EXPECT_EQ(rowTexts(table, 0), QStringList({"", "A", "B"}));
        EXPECT_EQ(table->format().width(), QTextLength(QTextLength::PercentageLength, 95));
    }
    EXPECT_EQ(rowTexts(tables[0], 1), QStringList({"rel", "3.000 (1.000)", "5.500 (0.500)"}));
    EXPECT_EQ(rowTexts(tables[0], 2), QStringList({"A", "--", "2.250 (0.250)"}));
    EXPECT_EQ(rowTexts(tables[1], 1), QStringList({"rel", "2.667 (0.889)", "5.455 (0.496)"}));
    EXPECT_EQ(rowTexts(tables[1], 2), QStringList({"A", "--", "2.222 (0.247)"}));
    EXPECT_EQ(rowTexts(tables[2], 1), QStringList({"rel", "2", "2"}));
    EXPECT_EQ(rowTexts(tables[2], 2), QStringList({"A", "--", "2"}));
    EXPECT_EQ(tables[0]->cellAt(1, 1).firstCursorPosition().blockFormat().alignment(),
              Qt::AlignRight);
    EXPECT_TRUE(tables[0]->cellAt(2, 1).firstCursorPosition().blockFormat().alignment() &
                Qt::AlignHCenter);
    EXPECT_EQ(tables[0]->cellAt(0, 1).format().background().color(), QColor("#CCFFFF"));
    EXPECT_EQ(tables[0]->cellAt(2, 0).format().background().color(), QColor("#CCFFFF"));

    EXPECT_EQ(csvLines(window), twoSitesCsv);

    prompts.answerFile(workPath("tt.csv"));
    child<QAction>(&window, "actionTravel_Time_data")->trigger();
    EXPECT_EQ(prompts.last().file.dir, workPath("out") + "/two_sites_tt_data.csv");
    EXPECT_EQ(prompts.last().file.filter, "CSV (*.csv)");
    QFile saved(workPath("tt.csv"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromLatin1(saved.readAll()), twoSitesCsv.join('\n'));
}

// Site names holding a comma or a double quote are quoted as CSV readers expect (RFC 4180),
// so that no later column shifts; the others stay exactly as they are.
TEST_F(TravelTimePageTest, CsvQuotesSiteNamesThatHoldCommasOrQuotes) {
    copyFixture("results/site_names_with_commas.dd", "out/site_names_with_commas.dd");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTravelTimes(window, "site_names_with_commas");
    EXPECT_EQ(csvLines(window),
              (QStringList{
                  csvHead,
                  "rel,\"A,1\",3.000000000000000,1.000000000000000,2.666666666666667,"
                  "0.888888888888889,2",
                  "rel,\"B\"\"x\",5.000000000000000,0.000000000000000,5.000000000000000,"
                  "0.000000000000000,1",
                  "\"A,1\",\"B\"\"x\",2.500000000000000,0.000000000000000,2.500000000000000,"
                  "0.000000000000000,1",
                  "",
              }));
    // The page shows the names as they are.
    EXPECT_EQ(rowTexts(tables(child<QTextEdit>(&window, "ttTextEdit")->document())[0], 0),
              QStringList({"", "A,1", "B\"x"}));
}

TEST_F(TravelTimePageTest, WindowsLineEndsReadAsTheSameFile) {
    // No run-info file: the group is its own one run.
    copyFixture("results/crlf_line_ends.dd", "out/crlf_line_ends.dd");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTravelTimes(window, "crlf_line_ends");
    EXPECT_EQ(child<QComboBox>(&window, "ttRunCombo")->itemText(0), "crlf_line_ends");
    EXPECT_EQ(csvLines(window), twoSitesCsv);
}

TEST_F(TravelTimePageTest, TheRunListChoosesTheRunOfAGroupOfSeveral) {
    copyFixture("results/two_runs.cfg", "out/two_runs.cfg");
    copyFixture("results/early.dd", "out/early.dd");
    copyFixture("results/late.dd", "out/late.dd");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTravelTimes(window, "two_runs");
    ASSERT_EQ(child<QComboBox>(&window, "ttRunCombo")->count(), 2);
    EXPECT_EQ(child<QComboBox>(&window, "ttRunCombo")->itemText(1), "late");
    EXPECT_TRUE(child<QComboBox>(&window, "ttRunCombo")->isEnabled());
    EXPECT_TRUE(page<TravelTimePage>(window).text().startsWith(
        "Travel Time Estimates (days) for \"early\""));

    QTest::keyClick(child<QComboBox>(&window, "ttRunCombo"), Qt::Key_Down);
    EXPECT_TRUE(page<TravelTimePage>(window).text().startsWith(
        "Travel Time Estimates (days) for \"late\""));
    EXPECT_EQ(child<QComboBox>(&window, "ttRunCombo")->count(), 2);
    EXPECT_EQ(rowTexts(tables(child<QTextEdit>(&window, "ttTextEdit")->document())[2], 1),
              QStringList({"rel", "2"}));
    EXPECT_EQ(csvLines(window),
              QStringList({csvHead,
                           "rel,B,2.000000000000000,1.000000000000000,1.500000000000000,"
                           "0.750000000000000,2",
                           ""}));

    // Marked stale, the page shows the first run again.
    window.setStale(true);
    EXPECT_TRUE(page<TravelTimePage>(window).text().startsWith(
        "Travel Time Estimates (days) for \"early\""));
}

TEST_F(TravelTimePageTest, FilesItCannotReadAndAHeaderWithoutSites) {
    writeFile("out/nofile.cfg", "");
    writeFile("out/capitals.dd", "PITCODE rel A A\nF1 1 2 2\n");
    writeFile("out/empty.dd", "");
    writeFile("out/release_only.dd", "pitcode rel\nF1 100.000000\n");
    const struct {
        const char* group;
        const char* text;
        bool stale;
    } failures[] = {
        {"nofile", "No travel time results found.", true},
        {"capitals", "No header found in travel time data file.", true},
        {"empty", "No header found in travel time data file.", true},
    };
    ResultsManagerImpl window(nullptr, nullptr, {});
    child<QTabWidget>(&window, "tabWidget")->setCurrentWidget(&page<TravelTimePage>(window));
    for (const auto& c : failures) {
        SCOPED_TRACE(c.group);
        window.setGroup(c.group);
        EXPECT_EQ(page<TravelTimePage>(window).text(), c.text);
        EXPECT_EQ(page<TravelTimePage>(window).csvText(), c.text);
        EXPECT_EQ(page<TravelTimePage>(window).isStale(), c.stale);
        EXPECT_TRUE(window.statusBar()->currentMessage().contains(c.group));
    }

    window.setGroup("release_only");
    EXPECT_FALSE(page<TravelTimePage>(window).isStale());
    const std::vector<QTextTable*> tables =
        ::tables(child<QTextEdit>(&window, "ttTextEdit")->document());
    ASSERT_EQ(tables.size(), 3u);
    for (QTextTable* table : tables) {
        EXPECT_EQ(table->rows(), 1);
        EXPECT_EQ(table->columns(), 1);
        EXPECT_EQ(rowTexts(table, 0), QStringList({""}));
    }
    EXPECT_EQ(csvLines(window), QStringList({csvHead, ""}));
    EXPECT_EQ(window.statusBar()->currentMessage(), "");
}

TEST_F(TravelTimePageTest, NoGroupSelected) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    child<QTabWidget>(&window, "tabWidget")->setCurrentWidget(&page<TravelTimePage>(window));
    EXPECT_EQ(page<TravelTimePage>(window).text(), "No group selected.");
    EXPECT_EQ(page<TravelTimePage>(window).csvText(), "No group selected.");
    EXPECT_FALSE(page<TravelTimePage>(window).isStale());
}

TEST_F(TravelTimePageTest, RequestsDuringABuildWaitForItSoThatNoTextMixesTwoRuns) {
    copyFixture("results/two_runs.cfg", "out/two_runs.cfg");
    copyFixture("results/early.dd", "out/early.dd");
    copyFixture("results/late.dd", "out/late.dd");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTravelTimes(window, "two_runs");

    // Both arrive while the next build lets events through after its first table.
    prompts.answerFile(workPath("during.csv"));
    QTimer::singleShot(0, &window, [&] {
        child<QAction>(&window, "actionTravel_Time_data")->trigger();
        emit child<QComboBox>(&window, "ttRunCombo")->textActivated(QStringLiteral("late"));
    });
    window.setStale(true);

    // The run chosen meanwhile was built after the build in progress, alone on the page.
    const QString report = page<TravelTimePage>(window).text();
    EXPECT_TRUE(report.startsWith("Travel Time Estimates (days) for \"late\""))
        << report.toStdString();
    EXPECT_EQ(report.count("Travel Time Estimates"), 1);
    EXPECT_EQ(tables(child<QTextEdit>(&window, "ttTextEdit")->document()).size(), 3u);
    const QStringList lateCsv = {csvHead,
                                 "rel,B,2.000000000000000,1.000000000000000,1.500000000000000,"
                                 "0.750000000000000,2",
                                 ""};
    EXPECT_EQ(csvLines(window), lateCsv);
    // The export waited for both builds and holds the run shown, under one head line.
    QFile saved(workPath("during.csv"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromLatin1(saved.readAll()), lateCsv.join('\n'));
    EXPECT_FALSE(page<TravelTimePage>(window).isStale());
}

TEST_F(TravelTimePageTest, DetectionDatesThatAreNoRegularFileAreMissing) {
    writeFile("out/odd.cfg", "");
    ResultsManagerImpl window(nullptr, nullptr, {});
    child<QTabWidget>(&window, "tabWidget")->setCurrentWidget(&page<TravelTimePage>(window));
    for (non_regular::Kind kind : non_regular::allKinds) {
        SCOPED_TRACE(non_regular::kindName(kind));
        const QString fifo = non_regular::makeNonRegular(workPath("out/odd.dd"), kind);
        ASSERT_NE(fifo, "!");
        non_regular::FifoWatchdog watchdog(fifo.isEmpty() ? QStringList() : QStringList(fifo));
        window.setGroup("odd");
        EXPECT_FALSE(watchdog.stop());
        EXPECT_EQ(page<TravelTimePage>(window).text(), "No travel time results found.");
        EXPECT_EQ(page<TravelTimePage>(window).csvText(), "No travel time results found.");
        EXPECT_TRUE(page<TravelTimePage>(window).isStale());
    }
}

TEST_F(TravelTimePageTest, LinesLongerThanTheBoundAreReadPast) {
    const QByteArray tooLong(int(LineReader::maxLineLength) + 1, ' ');
    // A fish line past the bound is left out of the counts; a header past it is none.
    writeFile("out/long.dd", "pitcode rel A A\nF1 1 2 2\nF2 1 3 3" + tooLong + "\nF3 1 5 5\n");
    writeFile("out/short.dd", "pitcode rel A A\nF1 1 2 2\nF3 1 5 5\n");
    writeFile("out/longhead.dd", "pitcode rel A A" + tooLong + "\nF1 1 2 2\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    child<QTabWidget>(&window, "tabWidget")->setCurrentWidget(&page<TravelTimePage>(window));
    window.setGroup("short");
    const QStringList withoutF2 = csvLines(window);
    ASSERT_TRUE(withoutF2.value(1).startsWith("rel,A,2.500000000000000,"))
        << withoutF2.value(1).toStdString();
    window.setGroup("long");
    EXPECT_EQ(csvLines(window), withoutF2);
    window.setGroup("longhead");
    EXPECT_EQ(page<TravelTimePage>(window).text(), "No header found in travel time data file.");
}
