/*
 * Builds the data page, which lists every run's input files from the group's run-info file as a
 * table of names, sizes and dates, and handles the file links and Back. A rebuild goes updatePage,
 * then updateDataSummaryPage, then the build scheduler, then buildDataPage, writeDataInputReport,
 * one insertInputFilesSection per run, and fillInputFileRow for each row. The shared stale flag
 * decides whether a requested build does anything. A build that gives way is abandoned, and the
 * page stays stale.
 */
#include "app/results/DataPage.h"

#include "ui_DataPage.h"

#include "app/common/Latin1.h"
#include "app/results/BuildScheduler.h"
#include "app/results/FileLinks.h"
#include "app/results/ReportEdit.h"
#include "app/results/ReportWriter.h"
#include "config/FileNameEncoding.h"
#include "engine/RunInfoDocument.h"
#include "results/GroupFiles.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTextBrowser>
#include <QTextTable>
#include <QUrl>

#include <vector>

DataPage::DataPage(ResultsManagerImpl& frame, const ReportWriter& report, BuildScheduler& builds)
    : ResultsPage(frame, report, builds), ui(std::make_unique<Ui::DataPage>()) {
    ui->setupUi(this);
    QTextBrowser* browser = ui->dataTextBrowser;
    setUpFileBrowser(browser, report.formats().pageFrame);
    connect(browser, &QTextBrowser::anchorClicked, this, &DataPage::doDataAnchorClicked);
    connect(ui->dataBackButton, &QPushButton::clicked, this, &DataPage::dataSummaryPageHome);
}

DataPage::~DataPage() = default;

QTextEdit* DataPage::view() const {
    return ui->dataTextBrowser;
}

void DataPage::updatePage() {
    updateDataSummaryPage();
}

void DataPage::updateDataSummaryPage() {
    builds.request(this, [this] { buildDataPage(); });
}

// A fresh page is left as it is, so repeated requests cost nothing until something marks the page
// stale.
void DataPage::buildDataPage() {
    if (!isStale())
        return;
    // As the summary page: in steps, giving way to a newer request or to the page leaving
    // the screen.
    BuildSteps steps = buildSteps();
    ReportEdit edit(ui->dataTextBrowser, report, steps);
    // The status is cleared and the page marked fresh only once the whole report is written; a
    // GiveWay from any step skips both and discards the partial edit.
    try {
        const QString group = this->group();
        if (group.isEmpty())
            edit.cursor().insertText(QStringLiteral("No group selected."), report.formats().bold);
        else
            writeDataInputReport(edit.cursor(), group, steps);
        clearStatus();
        setStale(false);
    } catch (const BuildSteps::GiveWay&) {
        edit.abandon();
    }
}

void DataPage::writeDataInputReport(QTextCursor& cursor, const QString& group, BuildSteps& steps) {
    const ReportFormats& f = report.formats();
    cursor.insertText("Data Input Report for \"" + group + "\"", f.title);
    RunInfoDocument doc;
    if (!doc.load(groupText(group))) {
        cursor.insertBlock(f.paragraph);
        cursor.insertText(QStringLiteral("Can't find run configuration information."), f.bold);
        return;
    }
    // Each step may throw GiveWay: once after the runs are read and again after each run's
    // section.
    const std::vector<RunRecord> runs = doc.runs();
    steps.step();
    for (const RunRecord& run : runs) {
        insertInputFilesSection(cursor, run);
        steps.step();
    }
}

void DataPage::insertInputFilesSection(QTextCursor& cursor, const RunRecord& run) {
    const ReportFormats& f = report.formats();
    cursor.insertBlock(f.section);
    cursor.insertText("Input files for \"" + latin1(run.name) + "\":", f.heading);
    cursor.insertBlock(f.paragraph);
    // Five rows by four columns: a head row, then one row per kind of file, with column 0 holding
    // each row's kind in the header-cell format.
    QTextTable* table = cursor.insertTable(5, 4, f.table);
    for (int column = 0; column < 4; ++column)
        table->cellAt(0, column).setFormat(f.headerCell);
    for (int row = 1; row < 5; ++row)
        table->cellAt(row, 0).setFormat(f.headerCell);
    report.writeHeads(table, 0,
                      {QStringLiteral("Name"), QStringLiteral("Size (bytes)"),
                       QStringLiteral("Last Modified Date")},
                      1);
    // The order of these kinds must match the rows that the fillInputFileRow calls below fill,
    // rows 1 to 4.
    const char* kinds[] = {"Observations", "Tags", "Mortalities", "Recaptures"};
    for (int row = 1; row < 5; ++row)
        report.writeCell(table, row, 0, QString::fromLatin1(kinds[row - 1]), f.headerCell);
    const QString dir = fileNameOf(run.dataDir);
    fillInputFileRow(table, 1, dir, fileNameOf(run.obsFile));
    fillInputFileRow(table, 2, dir, fileNameOf(run.tagFile));
    fillInputFileRow(table, 3, dir, fileNameOf(run.mortFile));
    fillInputFileRow(table, 4, dir, fileNameOf(run.recapFile));
    // The cursor leaves the table, so the next run's section block goes after it rather than into
    // its last cell.
    cursor.movePosition(QTextCursor::End);
}

void DataPage::fillInputFileRow(QTextTable* table, int row, const QString& dir,
                                const QString& file) {
    const QFileInfo info(dir + "/" + file);
    // An empty name, the word "none", a missing file or a path that is not a regular file (a
    // folder, say) gives "NA" in the name, size and date cells alike.
    if (file.isEmpty() || file == QLatin1String("none") || !info.isFile()) {
        for (int column = 1; column < 4; ++column)
            table->cellAt(row, column).firstCursorPosition().insertText(QStringLiteral("NA"));
        return;
    }
    insertFileLink(table->cellAt(row, 1).firstCursorPosition(), file, QTextCharFormat());
    table->cellAt(row, 2).firstCursorPosition().insertText(QString::number(info.size()),
                                                           report.formats().cell);
    table->cellAt(row, 3).firstCursorPosition().insertText(
        info.lastModified().toString(Qt::TextDate));
}

void DataPage::doDataAnchorClicked(const QUrl& url) {
    showStatus(QStringLiteral("Loading content..."));
    RunInfoDocument doc;
    // The file's path is the run-info's data folder plus the file name taken from the link. When
    // the run info does not load, only the status is cleared.
    if (doc.load(groupText(group()))) {
        const QString path = fileNameOf(doc.dataDir()) + "/" + fileOfLink(url);
        if (!showFileText(ui->dataTextBrowser, report.formats().fixedFont, path))
            return;
    }
    showStatus(QString());
}

void DataPage::dataSummaryPageHome() {
    // The page is marked stale first, since buildDataPage does nothing for a fresh page; this
    // redraws the listing over a file shown by a link.
    setStale(true);
    updateDataSummaryPage();
}
