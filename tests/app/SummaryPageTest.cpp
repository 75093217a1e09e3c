// The summary and data pages: the output files of a group per run, the input files of its
// runs, file links (also for names with "&", "#" and "<") and the Back buttons.
#include "common/ResultsPageTest.h"

#include "app/results/DataPage.h"
#include "app/results/ReportWriter.h"
#include "app/results/SummaryPage.h"
#include "common/NonRegularFiles.h"

#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>

// Each test starts from the results/combined_group fixture tree copied in SetUp, with the output
// folder set to "out" and the data folder to "data". A test may change either folder later with
// setFolders.
class SummaryPageTest : public ResultsPageTest {
protected:
    void SetUp() override {
        ResultsPageTest::SetUp();
        // A fatal failure in SetUp keeps googletest from running the test body, so no window is
        // built over a tree that was not copied.
        ASSERT_TRUE(copyFixtureTree("results/combined_group"));
        setFolders("out", "data");
    }

    // The name column of every file table of the page, the header rows left out.
    static std::vector<QStringList> listedFiles(QTextBrowser* view) {
        // Tables come in document order, one list each, so a listing's vector follows the page's
        // sections in order. A table with only its header row gives an empty list.
        std::vector<QStringList> lists;
        for (QTextTable* table : tables(view->document())) {
            QStringList names;
            // Row 0 is the header row ("Name", "Size (bytes)", ...) and is left out of the names.
            for (int r = 1; r < table->rows(); ++r)
                names.append(cellText(table, r, 0));
            lists.push_back(names);
        }
        return lists;
    }

    // Clicks the link text in the view as a user would.
    static void clickText(QTextBrowser* view, const QString& text) {
        // find() returns the first match only, so the text to click must not appear earlier on the
        // page.
        QTextCursor found = view->document()->find(text);
        // This ASSERT leaves only the helper; the calling test goes on and fails at its next
        // check.
        ASSERT_FALSE(found.isNull()) << text.toStdString();
        QTextCursor inside(view->document());
        // The cursor is placed one character into the match so that its rectangle lies on the link
        // itself rather than at the link's left edge.
        inside.setPosition(found.selectionStart() + 1);
        // cursorRect() is in viewport coordinates, which is why the click goes to the viewport.
        // The window must be sized and shown for the layout to have a position to click.
        const QPoint point = view->cursorRect(inside).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
    }
};

TEST_F(SummaryPageTest, CombinedGroupListsItsCaptureHistoriesApartAndWholeNamesPerRun) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("both");
    const QString text = page<SummaryPage>(window).text();
    EXPECT_TRUE(text.startsWith("Summary Report for \"both\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("Capture History file for combined group \"both\":"));
    EXPECT_TRUE(text.contains("Output files for \"r1\":"));
    EXPECT_TRUE(text.contains("Output files for \"r2\":"));
    // r1.ch belongs to no section of a combined group, r1.err.bak is no output file, and
    // R1.DD is r1's detection dates (names compared ignoring case), listed by name.
    const std::vector<QStringList> expected = {{"both.ch"}, {"R1.DD", "r1.err"}, {"r2.seq"}};
    // The three lists are the group's capture-history table, then r1's and r2's output tables, in
    // the order the headings are checked above.
    EXPECT_EQ(listedFiles(child<QTextBrowser>(&window, "summaryTextBrowser")), expected);

    // The first table holds the capture history; its single data row is both.ch.
    QTextTable* first =
        tables(child<QTextBrowser>(&window, "summaryTextBrowser")->document()).front();
    EXPECT_EQ(rows(first).front(), QStringList({"Name", "Size (bytes)", "Last Modified Date"}));
    const QFileInfo info(workPath("out/both.ch"));
    // The size and date are read from the copied file itself, so the check holds whatever size or
    // timestamp the copy ends up with.
    EXPECT_EQ(cellText(first, 1, 1), QString::number(info.size()));
    EXPECT_EQ(cellText(first, 1, 2), info.lastModified().toString(Qt::TextDate));
    // Building the page on setGroup leaves it not stale.
    EXPECT_FALSE(page<SummaryPage>(window).isStale());
}

// No run-info file exists for "single", so its own .ch and .err files make up one run's list.
TEST_F(SummaryPageTest, GroupWithoutRunInfoIsOneRunOfItsNameWithItsCaptureHistories) {
    writeFile("out/single.ch", "x\n");
    writeFile("out/single.err", "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("single");
    const std::vector<QStringList> expected = {{"single.ch", "single.err"}};
    EXPECT_EQ(listedFiles(child<QTextBrowser>(&window, "summaryTextBrowser")), expected);

    QFile::remove(workPath("out/single.ch"));
    QFile::remove(workPath("out/single.err"));
    // A .cfg file that does not parse as a run-info document leaves the group with no runs, and
    // with both outputs gone there is nothing to list.
    writeFile("out/single.cfg", "not a run-info document");
    // Marking the pages stale makes the summary rebuild from the files as they now are.
    window.setStale(true);
    EXPECT_TRUE(page<SummaryPage>(window).text().endsWith("No data found."));
}

TEST_F(SummaryPageTest, NamesWithMarkupCharactersShowAndOpenWhenClicked) {
    // The name mixes characters that carry meaning in HTML and in URLs; the test checks that the
    // heading, the table and the link all keep the name exactly as written.
    const QString group = "R&D #2 <x> %41 ?";
    writeFile("out/" + group + ".err", "# the errors of R&D\n3D9.1 0 1\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    // Size and visibility give clickText a laid-out viewport to click in.
    window.resize(800, 600);
    window.show();
    window.setGroup(group);
    const QString text = page<SummaryPage>(window).text();
    EXPECT_TRUE(text.startsWith("Summary Report for \"" + group + "\""));
    const std::vector<QStringList> expected = {{group + ".err"}};
    EXPECT_EQ(listedFiles(child<QTextBrowser>(&window, "summaryTextBrowser")), expected);

    clickText(child<QTextBrowser>(&window, "summaryTextBrowser"), group + ".err");
    // Following a link replaces the listing with the file's text and switches to the report's
    // fixed font.
    EXPECT_EQ(page<SummaryPage>(window).text(), "# the errors of R&D\n3D9.1 0 1\n");
    EXPECT_EQ(child<QTextBrowser>(&window, "summaryTextBrowser")->font().family(),
              ReportWriter().formats().fixedFont.family());
    EXPECT_EQ(window.statusBar()->currentMessage(), "");

    // Back shows the listing again although nothing changed.
    QTest::mouseClick(child<QPushButton>(&window, "backButton"), Qt::LeftButton);
    EXPECT_TRUE(page<SummaryPage>(window).text().startsWith("Summary Report for"));
    EXPECT_NE(child<QTextBrowser>(&window, "summaryTextBrowser")->font().family(),
              ReportWriter().formats().fixedFont.family());
}

TEST_F(SummaryPageTest, ALinkResolvesAgainstTheCurrentOutputFolderAndAMissingFileKeepsTheView) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("both");
    // The listing is kept so it can be compared after the link to a file that is now gone.
    const QString listing = page<SummaryPage>(window).text();
    QFile::remove(workPath("out/r2.seq"));
    // Emitting anchorClicked directly follows the link without a shown window or a mouse click.
    emit child<QTextBrowser>(&window, "summaryTextBrowser")->anchorClicked(QUrl("r2.seq"));
    EXPECT_EQ(page<SummaryPage>(window).text(), listing);
    EXPECT_EQ(window.statusBar()->currentMessage(), "Loading content...");

    // Windows line ends are shown as plain line ends.
    writeFile("other/r2.seq", "line 1\r\nline 2\r\n");
    // Only the folders change; the listing is not rebuilt, yet the same relative link now opens
    // other/r2.seq.
    setFolders("other", "data");
    emit child<QTextBrowser>(&window, "summaryTextBrowser")->anchorClicked(QUrl("r2.seq"));
    EXPECT_EQ(page<SummaryPage>(window).text(), "line 1\nline 2\n");
}

TEST_F(SummaryPageTest, AHugeFileShowsItsFirstMegabytesAndSaysTheRestIsNotShown) {
    // Each line is 100 bytes. The loop stops at the first size of at least 5 MiB: 5,242,880 / 100
    // = 52,428.8, so 52,429 lines, which is 5,242,900 bytes.
    QByteArray line(99, 'x');
    line += '\n';
    QByteArray big;
    big.reserve(5 * 1024 * 1024);
    while (big.size() < 5 * 1024 * 1024)
        big += line;
    writeFile("out/both.dd", big);
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("both");
    emit child<QTextBrowser>(&window, "summaryTextBrowser")->anchorClicked(QUrl("both.dd"));
    const QString shown = page<SummaryPage>(window).text();
    // Shown text stays within 200 characters of 4,194,304, a margin that leaves room for the
    // trailer sentence.
    EXPECT_LT(shown.size(), 4 * 1024 * 1024 + 200);
    EXPECT_GT(shown.size(), 4 * 1024 * 1024 - 200);
    // The trailer reports the full file size, 5,242,900 bytes, not the size shown.
    EXPECT_TRUE(shown.endsWith(QString("[Only the first 4 MB of this file (%1 bytes) are shown; "
                                       "the rest is not shown.]\n")
                                   .arg(big.size())));
}

TEST_F(SummaryPageTest, DataPageListsTheInputFilesOfEveryRunWithNaForMissingOnes) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("both");
    showTab(window, "data");
    const QString text = page<DataPage>(window).text();
    EXPECT_TRUE(text.startsWith("Data Input Report for \"both\""));
    EXPECT_TRUE(text.contains("Input files for \"r1\":"));
    EXPECT_TRUE(text.contains("Input files for \"r2\":"));
    const std::vector<QTextTable*> found =
        tables(child<QTextBrowser>(&window, "dataTextBrowser")->document());
    // One table per run: r1 first, then r2.
    ASSERT_EQ(found.size(), 2u);
    const std::vector<QStringList> r1 = rows(found[0]);
    // The first column names each file's role and has an empty header.
    EXPECT_EQ(r1[0], QStringList({"", "Name", "Size (bytes)", "Last Modified Date"}));
    EXPECT_EQ(r1[1].mid(0, 3), QStringList({"Observations", "r1.obs",
                                            QString::number(QFileInfo("data/r1.obs").size())}));
    EXPECT_EQ(r1[2].mid(0, 2), QStringList({"Tags", "r1.tag"}));
    EXPECT_EQ(r1[3].mid(0, 2), QStringList({"Mortalities", "r1.mrt"}));
    EXPECT_EQ(r1[4], QStringList({"Recaptures", "NA", "NA", "NA"})); // "none"
    const std::vector<QStringList> r2 = rows(found[1]);
    // r2's observation file is named in its run info but absent, so every cell after the role
    // reads NA.
    EXPECT_EQ(r2[1], QStringList({"Observations", "NA", "NA", "NA"})); // missing file
    EXPECT_FALSE(page<DataPage>(window).isStale());
}

TEST_F(SummaryPageTest, DataLinkResolvesAgainstTheRunInfoDataFolderNotTheRunSettings) {
    // The settings point the data folder at "elsewhere", yet the click below still opens r1.obs
    // from the fixture's data folder.
    setFolders("out", "elsewhere");
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.resize(800, 600);
    window.show();
    window.setGroup("both");
    showTab(window, "data");
    clickText(child<QTextBrowser>(&window, "dataTextBrowser"), "r1.obs");
    EXPECT_EQ(page<DataPage>(window).text(),
              "Tag Code,Obs Site,Obs Time,Coil\n3D9.1,GRJ,2002-05-01 10:00:00,01\n");
    // The data page has its own Back button, separate from the summary page's backButton.
    QTest::mouseClick(child<QPushButton>(&window, "dataBackButton"), Qt::LeftButton);
    EXPECT_TRUE(page<DataPage>(window).text().startsWith("Data Input Report"));
}

TEST_F(SummaryPageTest, DataPageWithoutRunInfoSaysSo) {
    writeFile("out/lone.err", "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("lone");
    showTab(window, "data");
    // Without a run-info file for "lone", the data page is a heading and one line.
    EXPECT_EQ(page<DataPage>(window).text(),
              "Data Input Report for \"lone\"\nCan't find run configuration information.");
}

TEST_F(SummaryPageTest, PathsThatAreNoRegularFileAreMissingFilesAndTheirLinksKeepTheView) {
    // Removing the files first captures the missing-file texts that each non-regular kind must
    // reproduce exactly.
    const QStringList outputs = {"out/both.ch", "out/r1.err", "out/r2.seq"};
    for (const QString& file : outputs)
        ASSERT_TRUE(QFile::remove(workPath(file)));
    ASSERT_TRUE(QFile::remove(workPath("data/r1.obs")));
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.setGroup("both");
    const QString summary = page<SummaryPage>(window).text();
    showTab(window, "data");
    const QString data = page<DataPage>(window).text();
    // Table cells appear one per line in the page text, so this is r1's Observations row with
    // three NA cells.
    ASSERT_TRUE(data.contains("Observations\nNA\nNA\nNA")) << data.toStdString();

    for (non_regular::Kind kind : non_regular::allKinds) {
        SCOPED_TRACE(non_regular::kindName(kind));
        QStringList fifos;
        for (const QString& file : outputs + QStringList("data/r1.obs")) {
            // A result of "!" fails the test; a non-empty result is collected for the watchdog,
            // and an empty one is not.
            const QString fifo = non_regular::makeNonRegular(workPath(file), kind);
            ASSERT_NE(fifo, "!") << file.toStdString();
            if (!fifo.isEmpty())
                fifos.append(fifo);
        }
        // The watchdog is created before the reads and stopped after them, so it covers every page
        // build and link below.
        non_regular::FifoWatchdog watchdog(fifos);
        // Stale plus showTab rebuilds the summary over the replaced paths, which must read exactly
        // like the missing files.
        window.setStale(true);
        showTab(window, "summary");
        EXPECT_EQ(page<SummaryPage>(window).text(), summary);
        // A link followed after its file was replaced leaves the view as it was.
        emit child<QTextBrowser>(&window, "summaryTextBrowser")->anchorClicked(QUrl("r2.seq"));
        EXPECT_EQ(page<SummaryPage>(window).text(), summary);
        EXPECT_EQ(window.statusBar()->currentMessage(), "Loading content...");
        showTab(window, "data");
        EXPECT_EQ(page<DataPage>(window).text(), data);
        emit child<QTextBrowser>(&window, "dataTextBrowser")->anchorClicked(QUrl("r1.obs"));
        EXPECT_EQ(page<DataPage>(window).text(), data);
        EXPECT_FALSE(watchdog.stop());
    }
}
