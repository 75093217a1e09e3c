// The errors page: fish and flag counts of one run's errors file, the run list, and the
// messages for a missing file or group.
#include "common/ResultsPageTest.h"

#include "app/results/ErrorsPage.h"
#include "common/NonRegularFiles.h"

#include <QComboBox>
#include <QTest>

// Each test sets up "out" and "data" folders through setFolders before building a results window.
class ErrorsPageTest : public ResultsPageTest {
protected:
    void SetUp() override {
        ResultsPageTest::SetUp();
        setFolders("out", "data");
    }
    // The count column of the error table, rows 1 to 15 (the last is the total).
    static QStringList countColumn(ResultsManagerImpl& window) {
        const std::vector<QTextTable*> found =
            tables(child<QTextEdit>(&window, "errorsTextEdit")->document());
        if (found.size() != 1)
            return {};
        QStringList counts;
        for (int row = 1; row < found[0]->rows(); ++row)
            counts.append(cellText(found[0], row, 2));
        return counts;
    }
    // Writes out/<group>.cfg, naming the output folder and one run element per name, with names
    // converted to Latin-1.
    void writeRunInfo(const QString& group, const QStringList& runs) {
        QByteArray text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<zandor_run_info>\n"
                          "<outdir>out</outdir>\n<runs combined=\"true\">";
        for (const QString& run : runs)
            text += "<run>\n<name>" + run.toLatin1() + "</name>\n</run>\n";
        text += "</runs>\n</zandor_run_info>\n";
        writeFile("out/" + group + ".cfg", text);
    }
};

TEST_F(ErrorsPageTest, CountsFishAndEachFlagAndSkipsHeaderLines) {
    // The fixture has CRLF line endings and header lines, and neither may be counted as fish.
    copyFixture("results/errors/three_fish_crlf.err", "out/g.err");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTab(window, "errors");
    const QString text = page<ErrorsPage>(window).text();
    EXPECT_TRUE(text.startsWith("Error Report for \"g\"\nError Summary\nNote: the first column "
                                "in the error file is the tag id."))
        << text.toStdString();
    // Flags 2 and 5 on the first fish, 2 and 13 on the second, 0 on the third.
    const QStringList expected = {"1", "0", "2", "0", "0", "1", "0", "0",
                                  "0", "0", "0", "0", "0", "1", "3"};
    // The fourteen flag counts add up to 5, but the total row says 3: it counts fish, not flags.
    EXPECT_EQ(countColumn(window), expected);
    QTextTable* table = tables(child<QTextEdit>(&window, "errorsTextEdit")->document()).front();
    EXPECT_EQ(rows(table).front(), QStringList({"Error", "Description", "Count"}));
    EXPECT_EQ(rows(table)[3], QStringList({"3", "No release data found", "2"}));
    EXPECT_EQ(rows(table)[15], QStringList({"", "Total", "3"}));
    // Without run information the list holds one entry and stays disabled.
    EXPECT_FALSE(child<QComboBox>(&window, "errorRunCombo")->isEnabled());
    EXPECT_EQ(child<QComboBox>(&window, "errorRunCombo")->count(), 1);
}

TEST_F(ErrorsPageTest, HeaderOnlyFileGivesFourteenZerosAndMissingFileSaysNoResults) {
    copyFixture("results/errors/header_only.err", "out/g.err");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTab(window, "errors");
    // Fourteen flag rows and the total are all zero, because no header line is counted as a fish.
    EXPECT_EQ(countColumn(window), QStringList(15, "0"));

    QFile::remove(workPath("out/g.err"));
    // The errors file is removed, while another file of the group stays in place.
    writeFile("out/g.ch", "x\n");
    // With the errors tab shown, marking the pages stale rebuilds the page at once, so it is no
    // longer stale afterwards.
    window.setStale(true);
    EXPECT_EQ(page<ErrorsPage>(window).text(), "Error Report for \"g\"\nNo error results found.");
    EXPECT_FALSE(page<ErrorsPage>(window).isStale());
}

TEST_F(ErrorsPageTest, ThreeRunsFillAnEnabledListAndChoosingOneRebuildsWithoutRefilling) {
    writeRunInfo("grp", {"r1", "r2", "r3"});
    // Only r2 has an errors file. Its first fish carries every flag, and its second carries only
    // the last one, so row 14 and the total both read 2.
    writeFile("out/r2.err",
              "3D9.1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n3D9.2 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.resize(600, 400);
    window.show();
    showTab(window, "errors");
    EXPECT_TRUE(child<QComboBox>(&window, "errorRunCombo")->isEnabled());
    EXPECT_EQ(child<QComboBox>(&window, "errorRunCombo")->count(), 3);
    EXPECT_TRUE(page<ErrorsPage>(window).text().startsWith("Error Report for \"r1\""));

    // The user picks r2 from the list.
    child<QComboBox>(&window, "errorRunCombo")->setFocus();
    // With the combo focused, Down selects the next run, r2, and the page is rebuilt without
    // refilling the three entries.
    QTest::keyClick(child<QComboBox>(&window, "errorRunCombo"), Qt::Key_Down);
    EXPECT_TRUE(page<ErrorsPage>(window).text().startsWith("Error Report for \"r2\""));
    EXPECT_EQ(countColumn(window).back(), "2");
    EXPECT_EQ(countColumn(window)[13], "2");
    EXPECT_EQ(child<QComboBox>(&window, "errorRunCombo")->count(), 3);
    EXPECT_EQ(child<QComboBox>(&window, "errorRunCombo")->currentText(), "r2");

    // Marking the pages stale refills the list and shows the first run again.
    window.setStale(true);
    EXPECT_EQ(child<QComboBox>(&window, "errorRunCombo")->currentText(), "r1");
    EXPECT_TRUE(page<ErrorsPage>(window).text().startsWith("Error Report for \"r1\""));
}

TEST_F(ErrorsPageTest, ErrorsFileThatIsNoRegularFileSaysNoResults) {
    writeFile("out/g.ch", "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTab(window, "errors");
    for (non_regular::Kind kind : non_regular::allKinds) {
        // "!" means the kind could not be made. An empty path means no FIFO was made, so the
        // watchdog is given nothing to watch.
        const QString fifo = non_regular::makeNonRegular(workPath("out/g.err"), kind);
        ASSERT_NE(fifo, "!");
        non_regular::FifoWatchdog watchdog(fifo.isEmpty() ? QStringList() : QStringList(fifo));
        window.setStale(true);
        EXPECT_FALSE(watchdog.stop()) << non_regular::kindName(kind);
        EXPECT_EQ(page<ErrorsPage>(window).text(),
                  "Error Report for \"g\"\nNo error results found.")
            << non_regular::kindName(kind);
    }
}
