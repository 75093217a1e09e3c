/*
 * Builds the error report of one run of the selected group into the page's text view. Picking a
 * run in the combo marks the page stale and asks the build scheduler for a build. updatePage asks
 * with an empty run, which rebuilds only a page already stale and reports the run that
 * refillRunList returns. The build reads the run's counts through ErrorCounts and turns them into
 * head, body and total rows with errorTable. It writes those rows as a table in the ReportWriter's
 * formats, inside one edit block. Each finished build clears the stale flag, so a second request
 * for the same state returns at once.
 */
#include "app/results/ErrorsPage.h"

#include "ui_ErrorsPage.h"

#include "app/common/Latin1.h"
#include "app/results/BuildScheduler.h"
#include "app/results/ReportWriter.h"
#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"
#include "engine/RunProcessor.h"
#include "results/ErrorTable.h"
#include "results/GroupFiles.h"

#include <QTextTable>

ErrorsPage::ErrorsPage(ResultsManagerImpl& frame, const ReportWriter& report,
                       BuildScheduler& builds)
    : ResultsPage(frame, report, builds), ui(std::make_unique<Ui::ErrorsPage>()) {
    // setupUi has to come before the connect below, because ui->errorRunCombo exists only after
    // it.
    ui->setupUi(this);
    // Report lines are not wrapped at the view's width, so the view scrolls sideways instead.
    ui->errorsTextEdit->setLineWrapMode(QTextEdit::NoWrap);
    connect(ui->errorRunCombo, &QComboBox::textActivated, this, &ErrorsPage::updateErrorsPage);
}

ErrorsPage::~ErrorsPage() = default;

QTextEdit* ErrorsPage::view() const {
    return ui->errorsTextEdit;
}

void ErrorsPage::updatePage() {
    updateErrorsPage(QString());
}

void ErrorsPage::updateErrorsPage(const QString& run) {
    // Only a named run forces a rebuild. An empty run leaves the flag as it is, so a dispatch to a
    // page that is up to date schedules a build that returns at once.
    if (!run.isEmpty())
        setStale(true);
    // The run is captured by value, because the build runs later when the scheduler calls it.
    builds.request(this, [this, run] { buildErrorsPage(run); });
}

void ErrorsPage::buildErrorsPage(const QString& run) {
    if (!isStale())
        return;
    // The view is emptied before anything else, so even the no-group message replaces the previous
    // report.
    QTextCursor cursor = report.resetTextEdit(ui->errorsTextEdit);
    const QString group = this->group();
    if (group.isEmpty()) {
        cursor.insertText(QStringLiteral("No group selected."), report.formats().bold);
        setStale(false);
        return;
    }
    // With no run given, the list is refilled and the run it returns is reported. A run the user
    // chose leaves the list as it stands.
    const QString reportRun = run.isEmpty() ? refillRunList(ui->errorRunCombo) : run;
    showStatus("Loading errors file for run \"" + reportRun + "\"...");
    insertErrorReport(cursor, reportRun);
    clearStatus();
    setStale(false);
}

void ErrorsPage::insertErrorReport(QTextCursor& cursor, const QString& run) {
    const ReportFormats& f = report.formats();
    cursor.beginEditBlock();
    cursor.insertText("Error Report for \"" + run + "\"", f.title);
    // An empty path is treated as NotOpened without trying a read.
    const std::string path = groupFilePath(run, ZandorSettings::ErrorSuffix);
    ErrorCounts counts;
    const ErrorCounts::Outcome outcome =
        path.empty() ? ErrorCounts::Outcome::NotOpened : counts.readFile(nativeFileName(path));
    // Any outcome but Read writes one bold line and closes the edit block, so no partial table
    // appears.
    if (outcome != ErrorCounts::Outcome::Read) {
        // Counts of the fish before a read error would pass for those of the whole run.
        cursor.insertBlock(f.paragraph);
        cursor.insertText(
            outcome == ErrorCounts::Outcome::NotOpened
                ? QStringLiteral("No error results found.")
                : latin1(readFailureText(path, static_cast<int>(counts.failedLine()))),
            f.bold);
        cursor.endEditBlock();
        return;
    }
    cursor.insertBlock(f.section);
    cursor.insertText(QStringLiteral("Error Summary"), f.heading);
    cursor.insertBlock(f.line);
    cursor.insertText(QStringLiteral("Note: the first column in the error file is the tag id. "
                                     "So the first error is the second column in the error "
                                     "file."),
                      f.italic);
    cursor.insertBlock(f.section);

    // A head row, a row per error code and the total row, as wide as the table's columns.
    const ErrorTable rows = errorTable(counts);
    // The width comes from the heads, and every body and total row is indexed up to it.
    const int columns = static_cast<int>(rows.heads.size());
    // Example: three error codes give body rows 1 to 3, the totals in row 4, and a table of 5
    // rows.
    const int totalRow = static_cast<int>(rows.rows.size()) + 1;
    QTextTable* table = cursor.insertTable(totalRow + 1, columns, f.table);
    report.formatTableRow(table, 0, f.headerCell, f.center);
    for (int column = 0; column < columns; ++column)
        report.writeCell(table, 0, column, latin1(rows.heads[std::size_t(column)]), f.headerCell);
    for (int row = 1; row < totalRow; ++row)
        for (int column = 0; column < columns; ++column)
            report.writeCell(table, row, column,
                             latin1(rows.rows[std::size_t(row - 1)][std::size_t(column)]), f.cell);
    for (int column = 0; column < columns; ++column) {
        const std::string& total = rows.totals[std::size_t(column)];
        // Empty totals leave their cell blank, and the label column's total is set in bold.
        if (!total.empty())
            report.writeCell(table, totalRow, column, latin1(total),
                             std::size_t(column) == rows.totalLabelColumn ? f.bold : f.cell);
    }
    // Moves the cursor past the table so that later text goes after it.
    cursor.movePosition(QTextCursor::End);
    cursor.endEditBlock();
}
