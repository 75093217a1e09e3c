// The errors page: fish and flag counts of one run's errors file, the run list, and the
// messages for a missing file or group.
#include "common/AppTest.h"

#include "ResultsTestSupport.h"
#include "app/results/ErrorCounts.h"
#include "app/results/ResultsManagerImpl.h"
#include "common/NonRegularFiles.h"

#include <QComboBox>
#include <QTest>

using namespace results_test;

class ErrorsPageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        setFolders("out", "data");
    }
    // The count column of the error table, rows 1 to 15 (the last is the total).
    static QStringList countColumn(ResultsManagerImpl& window) {
        const std::vector<QTextTable*> found = tables(window.errorsTextEdit->document());
        if (found.size() != 1)
            return {};
        QStringList counts;
        for (int row = 1; row < found[0]->rows(); ++row)
            counts.append(cellText(found[0], row, 2));
        return counts;
    }
    void copyFixture(const QString& name, const QString& target) {
        QFile file(fixture(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        writeFile(target, file.readAll());
    }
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
    copyFixture("results/errors/three_fish_crlf.err", "out/g.err");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTab(window.tabWidget, "errors");
    const QString text = window.errorsTextEdit->toPlainText();
    EXPECT_TRUE(text.startsWith("Error Report for \"g\"\nError Summary\nNote: the first column "
                                "in the error file is the tag id."))
        << text.toStdString();
    // Flags 2 and 5 on the first fish, 2 and 13 on the second, 0 on the third.
    const QStringList expected = {"1", "0", "2", "0", "0", "1", "0", "0",
                                  "0", "0", "0", "0", "0", "1", "3"};
    EXPECT_EQ(countColumn(window), expected);
    QTextTable* table = tables(window.errorsTextEdit->document()).front();
    EXPECT_EQ(rows(table).front(), QStringList({"Error", "Description", "Count"}));
    EXPECT_EQ(rows(table)[3], QStringList({"3", "No release data found", "2"}));
    EXPECT_EQ(rows(table)[15], QStringList({"", "Total", "3"}));
    EXPECT_FALSE(window.errorRunCombo->isEnabled());
    EXPECT_EQ(window.errorRunCombo->count(), 1);
}

TEST_F(ErrorsPageTest, HeaderOnlyFileGivesFourteenZerosAndMissingFileSaysNoResults) {
    copyFixture("results/errors/header_only.err", "out/g.err");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTab(window.tabWidget, "errors");
    EXPECT_EQ(countColumn(window), QStringList(15, "0"));

    QFile::remove(workPath("out/g.err"));
    writeFile("out/g.ch", "x\n");
    window.setStale(true);
    EXPECT_EQ(window.errorsTextEdit->toPlainText(),
              "Error Report for \"g\"\nNo error results found.");
    EXPECT_FALSE(window.errorsStale);
}

TEST_F(ErrorsPageTest, ThreeRunsFillAnEnabledListAndChoosingOneRebuildsWithoutRefilling) {
    writeRunInfo("grp", {"r1", "r2", "r3"});
    writeFile("out/r2.err",
              "3D9.1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n3D9.2 0 0 0 0 0 0 0 0 0 0 0 0 0 1\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.resize(600, 400);
    window.show();
    showTab(window.tabWidget, "errors");
    EXPECT_TRUE(window.errorRunCombo->isEnabled());
    EXPECT_EQ(window.errorRunCombo->count(), 3);
    EXPECT_TRUE(window.errorsTextEdit->toPlainText().startsWith("Error Report for \"r1\""));

    // The user picks r2 from the list.
    window.errorRunCombo->setFocus();
    QTest::keyClick(window.errorRunCombo, Qt::Key_Down);
    EXPECT_TRUE(window.errorsTextEdit->toPlainText().startsWith("Error Report for \"r2\""));
    EXPECT_EQ(countColumn(window).back(), "2");
    EXPECT_EQ(countColumn(window)[13], "2");
    EXPECT_EQ(window.errorRunCombo->count(), 3);
    EXPECT_EQ(window.errorRunCombo->currentText(), "r2");

    // Marking the pages stale refills the list and shows the first run again.
    window.setStale(true);
    EXPECT_EQ(window.errorRunCombo->currentText(), "r1");
    EXPECT_TRUE(window.errorsTextEdit->toPlainText().startsWith("Error Report for \"r1\""));
}

TEST_F(ErrorsPageTest, CountsOfSingleLines) {
    struct Case {
        const char* line;
        bool counted;
        int flagged; // a flag expected set, or -1
    };
    const Case cases[] = {
        {"3D9.1 0 0 1 0 0 1 0 0 0 0 0 0 0 0\r", true, 5},
        {"# 3D9.1 0 1", false, -1},
        {"", false, -1},
        {"3d9.1 1 1 1", false, -1}, // lower case: no tag id
        {"3D9.2", true, -1},        // no flags read: counted with none set
    };
    for (const Case& c : cases) {
        ErrorCounts counts;
        EXPECT_EQ(counts.addLine(c.line), c.counted) << c.line;
        EXPECT_EQ(counts.total(), c.counted ? 1 : 0) << c.line;
        for (int code = 0; code < 14; ++code)
            EXPECT_EQ(counts.count(code), code == c.flagged || (code == 2 && c.flagged == 5))
                << c.line << " code " << code;
    }
}

TEST_F(ErrorsPageTest, ErrorsFileThatIsNoRegularFileSaysNoResults) {
    writeFile("out/g.ch", "x\n");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showTab(window.tabWidget, "errors");
    for (non_regular::Kind kind : non_regular::allKinds) {
        const QString fifo = non_regular::makeNonRegular(workPath("out/g.err"), kind);
        ASSERT_NE(fifo, "!");
        non_regular::FifoWatchdog watchdog(fifo.isEmpty() ? QStringList() : QStringList(fifo));
        window.setStale(true);
        EXPECT_FALSE(watchdog.stop()) << non_regular::kindName(kind);
        EXPECT_EQ(window.errorsTextEdit->toPlainText(),
                  "Error Report for \"g\"\nNo error results found.")
            << non_regular::kindName(kind);
    }
}
