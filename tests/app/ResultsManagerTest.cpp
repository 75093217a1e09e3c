// The Results Manager's frame: the group list, group selection, stale marking and page
// dispatch, the Save action's state, printing and saving through the prompt seam.
#include "common/ResultsPageTest.h"

#include "app/results/CjsPage.h"
#include "app/results/DataPage.h"
#include "app/results/ErrorsPage.h"
#include "app/results/ReportWriter.h"
#include "app/results/SummaryPage.h"
#include "app/results/TrackerPage.h"
#include "app/results/TravelTimePage.h"
#include "config/ZandorSettings.h"
#include "results/GroupFiles.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

#include <limits>

namespace {
// Drives the Results Manager window against group output files written into the working folder,
// which each test points the run settings at through this helper; the folder is stored as Latin-1
// bytes. Groups are the base names of files with a group extension. Pages build lazily: setStale
// rebuilds only the current page and a tab switch builds a stale one. Save and Print go through
// the scripted prompts, and the remaining tests cover tracked PIT codes, number and table
// formatting, unreadable files and names beyond Latin-1.
void setOutputDir(const QString& dir) {
    ZandorSettings::instance().set(ZandorSettings::OutputDir, dir.toLatin1().toStdString());
}
} // namespace

class ResultsManagerTest : public ResultsPageTest {
protected:
    // Runs after the base setup so the output folder set here is the one the window reads when it
    // is constructed.
    void SetUp() override {
        ResultsPageTest::SetUp();
        setOutputDir(workPath("out"));
    }
    // Reads the combo's entries in display order, which is the order the window put them in.
    QStringList groups(const ResultsManagerImpl& window) const {
        const QComboBox* list = child<QComboBox>(&window, "groupCombo");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.append(list->itemText(i));
        return names;
    }
};

TEST_F(ResultsManagerTest, GroupListHoldsNamesWithAnOutputFileSortedByCharacterCode) {
    for (const char* name : {"a.cfg", "a.ch", "b.err", "B.tt", "c.ch.bak", "d_tmp.txt", "E.SEQ"})
        writeFile(QString("out/") + name, "x\n");
    const QStringList extensions = {"cfg", "ch", "err", "dd", "tt", "seq"};
    // Worked case: c.ch.bak and d_tmp.txt end in other extensions and drop out, a.cfg and a.ch
    // give a single a, and E.SEQ counts, so the extension match ignores case; sorting by character
    // code puts upper-case B and E before a and b.
    EXPECT_EQ(listBaseNames(workPath("out"), extensions), QStringList({"B", "E", "a", "b"}));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(listBaseNames(workPath("missing"), extensions).isEmpty());

    ResultsManagerImpl window(nullptr, nullptr, {});
    EXPECT_EQ(groups(window), QStringList({"B", "E", "a", "b"}));
    // With groups present, the first entry is the current group and the summary tab is shown
    // first.
    EXPECT_EQ(window.currentGroup(), "B");
    EXPECT_EQ(window.windowTitle(), "Results Manager");
    EXPECT_EQ(child<QTabWidget>(&window, "tabWidget")->currentWidget()->objectName(), "summary");
}

TEST_F(ResultsManagerTest, AMissingOutputFolderGivesNoGroupAndNoGroupSelected) {
    setOutputDir(workPath("nowhere"));
    ResultsManagerImpl window(nullptr, nullptr, {});
    // With no group, the current group is the empty string, and each page that is built shows No
    // group selected.
    EXPECT_EQ(window.currentGroup(), "");
    window.setStale(true);
    EXPECT_EQ(page<SummaryPage>(window).text(), "No group selected.");
    showTab(window, "errors");
    EXPECT_EQ(page<ErrorsPage>(window).text(), "No group selected.");
    showTab(window, "data");
    EXPECT_EQ(page<DataPage>(window).text(), "No group selected.");
}

TEST_F(ResultsManagerTest, SelectGroupAndSetGroup) {
    for (const char* name : {"alpha.ch", "beta.ch"})
        writeFile(QString("out/") + name, "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.selectGroup("beta");
    EXPECT_EQ(window.currentGroup(), "beta");
    window.selectGroup("Beta"); // case matters: nothing changes
    EXPECT_EQ(window.currentGroup(), "beta");
    EXPECT_TRUE(page<SummaryPage>(window).isStale()); // selecting rebuilds nothing

    // setGroup both selects and rebuilds the current page, here the summary; the other pages stay
    // stale until they are shown.
    window.setGroup("alpha");
    EXPECT_EQ(window.currentGroup(), "alpha");
    EXPECT_FALSE(page<SummaryPage>(window).isStale());
    EXPECT_TRUE(page<ErrorsPage>(window).isStale());
    window.setGroup("gamma"); // not in the list: the current entry is renamed
    // The renamed entry keeps its position, so the list is no longer sorted: gamma takes alpha's
    // place at index 0.
    EXPECT_EQ(groups(window), QStringList({"gamma", "beta"}));
    EXPECT_TRUE(page<SummaryPage>(window).text().startsWith("Summary Report for \"gamma\""));
}

TEST_F(ResultsManagerTest, GroupChosenByTheUserRebuildsThePage) {
    for (const char* name : {"alpha.ch", "beta.ch"})
        writeFile(QString("out/") + name, "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.resize(600, 400);
    window.show();
    window.setStale(true);
    // The window is shown and the combo focused so the key press takes the user's path; Key_Down
    // moves from alpha at index 0 to beta.
    child<QComboBox>(&window, "groupCombo")->setFocus();
    QTest::keyClick(child<QComboBox>(&window, "groupCombo"), Qt::Key_Down);
    EXPECT_EQ(window.currentGroup(), "beta");
    EXPECT_EQ(groups(window), QStringList({"alpha", "beta"}));
    EXPECT_TRUE(page<SummaryPage>(window).text().startsWith("Summary Report for \"beta\""));
    // A user's choice rebuilds only the visible page, so the data page stays stale.
    EXPECT_TRUE(page<DataPage>(window).isStale());
}

TEST_F(ResultsManagerTest, OnlyTheCurrentPageIsRebuiltAndATabSwitchBuildsTheStaleOne) {
    writeFile("out/g.err", "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    EXPECT_TRUE(page<SummaryPage>(window).isStale());
    EXPECT_TRUE(page<SummaryPage>(window).text().isEmpty()); // construction builds nothing
    // setStale(true) marks every page stale and then rebuilds only the current one, the summary.
    window.setStale(true);
    EXPECT_FALSE(page<SummaryPage>(window).isStale());
    EXPECT_TRUE(page<DataPage>(window).isStale());
    EXPECT_TRUE(page<ErrorsPage>(window).isStale());

    showTab(window, "errors");
    EXPECT_FALSE(page<ErrorsPage>(window).isStale());
    EXPECT_TRUE(page<ErrorsPage>(window).text().startsWith("Error Report for \"g\""));
    // A page that is not stale is left as it is.
    child<QTextEdit>(&window, "errorsTextEdit")->setPlainText("kept");
    showTab(window, "summary");
    showTab(window, "errors");
    EXPECT_EQ(page<ErrorsPage>(window).text(), "kept");

    showTab(window, "tracker"); // the tracker is built only on request
    window.setStale(true);
    // With the tracker current, setStale leaves the tracker empty but still marks the summary
    // stale.
    EXPECT_TRUE(page<TrackerPage>(window).text().isEmpty());
    EXPECT_TRUE(page<SummaryPage>(window).isStale());

    // The argument is not a folder; the test checks only that the errors page, built above,
    // becomes stale again.
    window.outputDirChanged("ignored");
    EXPECT_TRUE(page<ErrorsPage>(window).isStale());
}

TEST_F(ResultsManagerTest, SummaryTabScrollsToTheTopEvenWhenNotRebuilt) {
    QByteArray many;
    // Sixty groups, run00 to run59 from the two-digit zero-padded argument, give the summary a
    // long text to move the cursor through.
    for (int i = 0; i < 60; ++i)
        writeFile(QString("out/run%1.err").arg(i, 2, 10, QChar('0')), "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.resize(400, 300);
    window.show();
    window.setStale(true);
    QTextCursor end = child<QTextBrowser>(&window, "summaryTextBrowser")->textCursor();
    end.movePosition(QTextCursor::End);
    child<QTextBrowser>(&window, "summaryTextBrowser")->setTextCursor(end);
    // Switching away and back does not rebuild the summary because it is not stale, yet its cursor
    // must be back at position 0.
    showTab(window, "data");
    showTab(window, "summary");
    EXPECT_EQ(child<QTextBrowser>(&window, "summaryTextBrowser")->textCursor().position(), 0);
}

TEST_F(ResultsManagerTest, SaveIsEnabledOnlyOnTheTravelTimeAndCjsPages) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    // On construction the summary page is current, so Save starts disabled.
    EXPECT_FALSE(child<QAction>(&window, "actionSave")->isEnabled());
    // The order alternates between enabled and disabled pages, so a state left over from the
    // previous tab would show up as a failure.
    const std::pair<const char*, bool> cases[] = {{"travelTime", true}, {"errors", false},
                                                  {"cjs", true},        {"data", false},
                                                  {"tracker", false},   {"summary", false}};
    for (const auto& [page, enabled] : cases) {
        showTab(window, page);
        EXPECT_EQ(child<QAction>(&window, "actionSave")->isEnabled(), enabled) << page;
    }
}

TEST_F(ResultsManagerTest, SaveProposesGroupAndPageNameAndWritesThePlainText) {
    writeFile("out/grp.ch", "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTab(window, "travelTime");
    // The page's plain text is written, so the file holds exactly these two lines with no trailing
    // newline.
    child<QTextEdit>(&window, "ttTextEdit")->setPlainText("line one\nline two");
    const QString target = workPath("saved.csv");
    prompts.answerFile(target);
    child<QAction>(&window, "actionSave")->trigger();
    const FileRequest& request = prompts.last().file;
    EXPECT_EQ(request.kind, FileRequest::Save);
    EXPECT_EQ(request.caption, "Save File");
    // The proposed name joins the output folder, the group grp, an underscore, the page name
    // travelTime and .csv, while the filter stays Text.
    EXPECT_EQ(request.dir, workPath("out") + "/grp_travelTime.csv");
    EXPECT_EQ(request.filter, "Text (*.txt)");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "line one\nline two");

    prompts.answerFile(""); // cancelled: nothing written, nothing shown
    // Called directly, saveTextAs proposes x.txt; with the cancel answer no file appears in the
    // output folder.
    window.saveTextAs("x.txt", "text", "Text (*.txt)");
    EXPECT_FALSE(QFileInfo::exists(workPath("out/x.txt")));
}

TEST_F(ResultsManagerTest, ASaveThatCannotBeWrittenSaysSoNamingTheFile) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    const QString target = workPath("no/such/folder/x.csv");
    // The folder chain does not exist, so writing fails and a Critical box follows; it must be
    // queued with answerMessage, or the unexpected prompt would fail the test.
    prompts.answerFile(target);
    prompts.answerMessage();
    window.saveTextAs("x.csv", "text", "CSV (*.csv)");
    const MessageRequest& box = prompts.last().message;
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, "Zandor");
    EXPECT_TRUE(box.text.contains(target)) << box.text.toStdString();
    EXPECT_EQ(box.format, Qt::PlainText);
}

TEST_F(ResultsManagerTest, PrintWritesTheCurrentPageAndOffersTheSelection) {
    writeFile("out/grp.err", "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTab(window, "tracker");
    child<QTextEdit>(&window, "trackerTextEdit")->setPlainText("some tracked text");
    // Rejecting the print dialog writes nothing, and with no text selected the dialog does not
    // offer the selection.
    prompts.rejectPrint();
    child<QAction>(&window, "actionPrint")->trigger();
    EXPECT_EQ(prompts.last().printTitle, "Print Document");
    EXPECT_FALSE(prompts.last().printOfferedSelection);

    child<QTextEdit>(&window, "trackerTextEdit")->selectAll();
    const QString pdf = workPath("tracker.pdf");
    // After selectAll the dialog offers the selection, and the answer prints to a PDF whose
    // non-zero size shows output was produced.
    prompts.answerPrint(pdf, true);
    child<QAction>(&window, "actionPrint")->trigger();
    EXPECT_TRUE(prompts.last().printOfferedSelection);
    EXPECT_GT(QFileInfo(pdf).size(), 0);

    // The summary is a text browser rather than a text edit, and it prints through the same
    // action.
    showTab(window, "summary");
    const QString summaryPdf = workPath("summary.pdf");
    prompts.answerPrint(summaryPdf);
    child<QAction>(&window, "actionPrint")->trigger();
    EXPECT_GT(QFileInfo(summaryPdf).size(), 0);
}

TEST_F(ResultsManagerTest, TrackedCodesRoundTripAndKeepAtMostThirty) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    QStringList codes;
    for (int i = 0; i < 35; ++i)
        codes.append(QString("3D9.%1").arg(i));
    // Thirty-five codes go in and only the first thirty, 3D9.0 to 3D9.29, come back, in the order
    // given.
    window.addPitCodes(codes);
    EXPECT_EQ(window.trackedPits(), codes.mid(0, 30));
}

TEST_F(ResultsManagerTest, NumberFormatting) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // formatNumber prints fixed-point with the given decimals, so 0.5 at 4 becomes 0.5000; NaN
    // prints as NaN and either infinity as Inf, with no sign.
    EXPECT_EQ(window.formatNumber(0.5, 4), "0.5000");
    EXPECT_EQ(window.formatNumber(-2, 0), "-2");
    EXPECT_EQ(window.formatNumber(nan, 3), "NaN");
    EXPECT_EQ(window.formatNumber(inf, 3), "Inf");
    EXPECT_EQ(window.formatNumber(-inf, 3), "Inf");
    // formatSqrt prints the square root, so the root of 0.25 is 0.5, shown at 3 decimals as 0.500;
    // a negative input gives NaN and +Inf stays Inf.
    EXPECT_EQ(window.formatSqrt(0.25, 3), "0.500");
    EXPECT_EQ(window.formatSqrt(0, 2), "0.00");
    EXPECT_EQ(window.formatSqrt(-0.01, 2), "NaN");
    EXPECT_EQ(window.formatSqrt(nan, 2), "NaN");
    EXPECT_EQ(window.formatSqrt(inf, 2), "Inf");
}

TEST_F(ResultsManagerTest, TableFormattingOperations) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    // resetTextEdit hands back a cursor at position 0 and sets the root frame's margin to 10.
    QTextCursor cursor = window.resetTextEdit(child<QTextEdit>(&window, "cjsTextEdit"));
    EXPECT_EQ(cursor.position(), 0);
    EXPECT_EQ(
        child<QTextEdit>(&window, "cjsTextEdit")->document()->rootFrame()->frameFormat().margin(),
        10);
    const ReportWriter writer;
    const ReportFormats& formats = writer.formats();
    QTextTable* table = cursor.insertTable(3, 3, formats.table);
    window.formatTableRow(table, 7, formats.headerCell, formats.center);
    window.formatHeaderCells(table, 1);
    // After both calls, the top row and the first column carry the header background, while the
    // body cell at row 2, column 2 does not.
    EXPECT_EQ(table->cellAt(0, 2).format().background().color(), QColor("#CCFFFF"));
    EXPECT_EQ(table->cellAt(2, 0).format().background().color(), QColor("#CCFFFF"));
    EXPECT_NE(table->cellAt(2, 2).format().background().color(), QColor("#CCFFFF"));
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().blockFormat().alignment() &
                  Qt::AlignHCenter,
              Qt::AlignHCenter);
    // insertFileTableHeader writes column titles into row 0, with size in column 1 and date in
    // column 2.
    window.insertFileTableHeader(table);
    EXPECT_EQ(table->cellAt(0, 1).firstCursorPosition().block().text(), "Size (bytes)");
    EXPECT_EQ(table->cellAt(0, 2).firstCursorPosition().block().text(), "Last Modified Date");
}

TEST_F(ResultsManagerTest, AFileThatCannotBeReadShowsItsNameAndTheErrorInPlaceOfTheReport) {
    // The tracker's group, each page's file in turn a link to the process's own memory,
    // which opens as a regular file and fails at the first read.
    ASSERT_TRUE(copyFixtureTree("results/tracker"));
    setFolders("out", "data");
    const struct {
        const char* page;
        const char* file;
        QString text;
    } cases[] = {
        {"errors", "out/trk.err",
         "Error Report for \"trk\"\nUnable to read file \"out/trk.err\" at line 1."},
        {"travelTime", "out/trk.dd", "Unable to read file \"out/trk.dd\" at line 1."},
        {"tracker", "data/trk.obs", "Unable to read file \"data/trk.obs\" at line 1."},
    };
    ResultsManagerImpl window(nullptr, nullptr, {});
    // setGroup loads trk from the copied fixture, so each page starts with readable files before
    // one file is swapped for the link.
    window.setGroup("trk");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The fixture file is removed first because QFile::link does not overwrite an existing
        // file.
        QFile::remove(workPath(c.file));
        ASSERT_TRUE(QFile::link("/proc/self/mem", workPath(c.file)));
        showTab(window, c.page);
        // setStale after the tab switch rebuilds the page just shown, which now reads the link.
        window.setStale(true);
        // The errors page writes into errorsTextEdit; the other two pages use their own edits.
        QTextEdit* view = child<QTextEdit>(&window, "errorsTextEdit");
        if (QLatin1String(c.page) == QLatin1String("travelTime")) {
            view = child<QTextEdit>(&window, "ttTextEdit");
            // Nor do the export and the next update take it for the whole file.
            EXPECT_EQ(page<TravelTimePage>(window).csvText(), c.text);
            EXPECT_TRUE(page<TravelTimePage>(window).isStale());
        } else if (QLatin1String(c.page) == QLatin1String("tracker")) {
            view = child<QTextEdit>(&window, "trackerTextEdit");
            // The tracker builds only on a Go click with a code in the combo's edit, so the code
            // is typed and the button is clicked.
            child<QComboBox>(&window, "pitComboBox")->lineEdit()->setText("3D9.AAA1");
            QTest::mouseClick(child<QPushButton>(&window, "goButton"), Qt::LeftButton);
        }
        EXPECT_EQ(view->toPlainText(), c.text);
        QFile::remove(workPath(c.file));
    }
}

// Group names read from the folder are run names: an accented one is a group, a name that
// no run setting can hold was made by no pass.
TEST_F(ResultsManagerTest, GroupListTakesAccentedNamesAndLeavesOutNamesBeyondLatin1) {
    // Of the two .ch names, only river reaches the list; the other cannot be held in a run
    // setting, which stores names as Latin-1.
    const QString river = QString::fromUtf8("Rivi\xc3\xa8re");
    for (const QString& name :
         {river + ".ch", QString::fromUtf8("\xce\xa9mega.ch"), QString("a.err")})
        writeFile("out/" + name, "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    // river comes before a because upper-case letters sort below lower-case ones by character
    // code.
    EXPECT_EQ(groups(window), QStringList({river, "a"}));
    // groupFilePath returns a byte path in Latin-1: the output folder, a slash, the name and the
    // DravoSuffix extension, here ch.
    EXPECT_EQ(groupFilePath(river, ZandorSettings::DravoSuffix),
              workPath("out").toLatin1().toStdString() + "/Rivi\xe8re.ch");
}
