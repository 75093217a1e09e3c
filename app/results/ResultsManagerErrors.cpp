// The errors page: how many fish of one run of the group failed the checks, and how many
// carry each of the fourteen error flags.
#include "app/results/ResultsManagerImpl.h"

#include "app/common/Latin1.h"
#include "app/results/ErrorCounts.h"
#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"
#include "engine/RunInfoDocument.h"
#include "engine/RunProcessor.h"

#include <QStatusBar>
#include <QTextTable>

// A non-empty run always rebuilds the page for that run. An empty run rebuilds only when the page
// is stale, and then refills the run list first and reports on its first entry. The stale flag is
// cleared only once a report or the no-group message is written.
void ResultsManagerImpl::updateErrorsPage(const QString& run) {
    if (!run.isEmpty())
        errorsStale = true;
    if (!errorsStale)
        return;
    QTextCursor cursor = resetTextEdit(errorsTextEdit);
    const QString group = groupCombo->currentText();
    if (group.isEmpty()) {
        cursor.insertText(QStringLiteral("No group selected."), boldFormat);
        // Cleared here too, so the message stays until something marks the page stale again.
        errorsStale = false;
        return;
    }
    QString reportRun = run;
    // With no run named, the run list is rebuilt from the group's run information. When it does
    // not load or lists no runs, the group itself is the one entry: group "G1" with no runs
    // reports on run "G1".
    if (run.isEmpty()) {
        RunInfoDocument doc;
        std::vector<std::string> names;
        if (doc.load(groupText(group)))
            names = doc.runNames();
        errorRunCombo->clear();
        if (names.empty())
            errorRunCombo->addItem(group);
        for (const std::string& name : names)
            errorRunCombo->addItem(QString::fromLatin1(name.c_str()));
        // A choice is offered only when there is more than one run.
        errorRunCombo->setEnabled(errorRunCombo->count() > 1);
        // The list always holds at least one entry here, so entry 0 exists.
        reportRun = errorRunCombo->itemText(0);
    }
    // The message is shown before the file is read and cleared once the report is written.
    statusBar()->showMessage("Loading errors file for run \"" + reportRun + "\"...");
    insertErrorReport(cursor, reportRun);
    statusBar()->clearMessage();
    errorsStale = false;
}

void ResultsManagerImpl::insertErrorReport(QTextCursor& cursor, const QString& run) {
    cursor.beginEditBlock();
    cursor.insertText("Error Report for \"" + run + "\"", titleFormat);
    const std::string path = groupFilePath(run, ZandorSettings::ErrorSuffix);
    ErrorCounts counts;
    // An empty path counts as a file that did not open, and nothing is read.
    const ErrorCounts::Outcome outcome =
        path.empty() ? ErrorCounts::Outcome::NotOpened : counts.readFile(nativeFileName(path));
    if (outcome != ErrorCounts::Outcome::Read) {
        // Counts of the fish before a read error would pass for those of the whole run.
        cursor.insertBlock(paragraphBlockFormat);
        cursor.insertText(
            outcome == ErrorCounts::Outcome::NotOpened
                ? QStringLiteral("No error results found.")
                : latin1(readFailureText(path, static_cast<int>(counts.failedLine()))),
            boldFormat);
        cursor.endEditBlock();
        return;
    }
    cursor.insertBlock(sectionBlockFormat);
    cursor.insertText(QStringLiteral("Error Summary"), headingFormat);
    cursor.insertBlock(lineBlockFormat);
    cursor.insertText(QStringLiteral("Note: the first column in the error file is the tag id. "
                                     "So the first error is the second column in the error "
                                     "file."),
                      italicFormat);
    cursor.insertBlock(sectionBlockFormat);
    // Row 0 holds the heads, row code + 1 holds the count of each code, and row 15 holds the
    // total.
    QTextTable* table = cursor.insertTable(16, 3, tableFormat);
    formatTableRow(table, 0, headerCellFormat, centerBlockFormat);
    const char* heads[] = {"Error", "Description", "Count"};
    for (int column = 0; column < 3; ++column)
        table->cellAt(0, column).firstCursorPosition().insertText(
            QString::fromLatin1(heads[column]), headerCellFormat);
    for (int code = 0; code < ZDErrors::NumCodes; ++code) {
        const int row = code + 1;
        // Codes are shown from 1: code 0 is error 1, the second column of the error file.
        table->cellAt(row, 0).firstCursorPosition().insertText(QString::number(code + 1),
                                                               cellFormat);
        table->cellAt(row, 1).firstCursorPosition().insertText(
            QString::fromLatin1(errorMessage(code)), cellFormat);
        table->cellAt(row, 2).firstCursorPosition().insertText(QString::number(counts.count(code)),
                                                               cellFormat);
    }
    table->cellAt(15, 1).firstCursorPosition().insertText(QStringLiteral("Total"), boldFormat);
    table->cellAt(15, 2).firstCursorPosition().insertText(QString::number(counts.total()),
                                                          cellFormat);
    // Moving to the end leaves the cursor after the table rather than in its last cell, ready for
    // whatever is written next.
    cursor.movePosition(QTextCursor::End);
    cursor.endEditBlock();
}
