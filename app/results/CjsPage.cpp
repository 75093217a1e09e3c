#include "app/results/CjsPage.h"

#include "ui_CjsPage.h"

#include "app/common/Latin1.h"
#include "app/results/BuildScheduler.h"
#include "app/results/ReportEdit.h"
#include "app/results/ReportWriter.h"
#include "app/results/ResultsManagerImpl.h"
#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/RunInfoDocument.h"
#include "results/CjsExports.h"
#include "results/CjsResults.h"
#include "results/CjsTableModel.h"
#include "results/ErrorObject.h"
#include "results/GroupFiles.h"

#include <QStatusBar>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <fstream>
#include <utility>

CjsPage::CjsPage(ResultsManagerImpl& frame, const ReportWriter& report, BuildScheduler& builds)
    : ResultsPage(frame, report, builds), ui(std::make_unique<Ui::CjsPage>()) {
    ui->setupUi(this);
    // The check boxes take their states before they are connected, so that nothing is built.
    ZDSystemSettings& system = ZDSystemSettings::instance();
    ui->showLambdaCB->setChecked(system.value(ZDSystemSettings::ShowLambda).toBool());
    ui->oneTableCjsCB->setChecked(system.value(ZDSystemSettings::OneTableCjs).toBool());
    // Paragraphs wrap at the page's width; the tables keep their lines whole and scroll.
    ui->cjsTextEdit->setLineWrapMode(QTextEdit::WidgetWidth);
    ui->cjsTextEdit->setWordWrapMode(QTextOption::WordWrap);
    ui->cjsTextEdit->document()->rootFrame()->setFrameFormat(report.formats().pageFrame);
    connect(ui->oneTableCjsCB, &QCheckBox::stateChanged, this, &CjsPage::onShowOneTableCjsChecked);
    connect(ui->showLambdaCB, &QCheckBox::stateChanged, this, &CjsPage::onShowLambdaChecked);
}

CjsPage::~CjsPage() = default;

QTextEdit* CjsPage::view() const {
    return ui->cjsTextEdit;
}

QString CjsPage::csvText() const {
    return latin1(csv);
}

QString CjsPage::covarianceText() const {
    return latin1(covariance);
}

void CjsPage::updatePage() {
    updateCjsPage();
}

void CjsPage::updateCjsPage() {
    builds.request(this, [this] { buildCjsPage(); });
}

void CjsPage::buildCjsPage() {
    if (!isStale())
        return;
    // The build lets events through between its steps and gives way to a newer request
    // or to the page leaving the screen, unless an export waits for its texts; the page
    // then stays stale and empty, and is built afresh when next shown.
    BuildSteps steps = buildSteps([this] { return exportsWaiting > 0; });
    ReportEdit edit(ui->cjsTextEdit, report);
    const QString loading = "Loading capture history file for run \"" + group() + "\"...";
    try {
        writePage(edit.cursor(), steps);
    } catch (const BuildSteps::GiveWay&) {
        edit.abandon();
        csv.clear();
        covariance.clear();
        if (frame.statusBar()->currentMessage() == loading)
            clearStatus();
    }
}

void CjsPage::writePage(QTextCursor& page, BuildSteps& steps) {
    csv.clear();
    covariance.clear();
    // Failures go into the page and both exports, after whatever they already hold.
    auto writeAll = [&](const QString& text, const QTextCharFormat& format) {
        page.movePosition(QTextCursor::End);
        page.insertText(text, format);
        const std::string bytes = text.toLatin1().toStdString();
        csv += bytes;
        covariance += bytes;
    };
    const ReportFormats& f = report.formats();

    const QString group = this->group();
    if (group.isEmpty()) {
        writeAll(QStringLiteral("No group selected."), f.bold);
        clearStatus();
        setStale(false);
        return;
    }
    showStatus("Loading capture history file for run \"" + group + "\"...");

    const std::string path = groupFilePath(group, ZandorSettings::DravoSuffix);
    std::ifstream in;
    if (path.empty() || !openInputFile(in, nativeFileName(path))) {
        // Stays stale, with its message, so that the next update tries again.
        writeAll(QStringLiteral("No capture history data found."), f.plain);
        return;
    }
    try {
        const CjsResults results(in, path);
        steps.step();
        if (!results.hasEstimates()) {
            writeAll(QStringLiteral("At least two capture periods are needed for "
                                    "Cormack-Jolly-Seber estimates."),
                     f.plain);
        } else {
            writeCjsReport(page, results, group, steps);
            csv = writeCjsCsv(results);
            steps.step();
            covariance = writeCovarianceReport(results, group.toLatin1().toStdString());
        }
    } catch (const ErrorObject& error) {
        writeAll(latin1(error.what()), f.plain);
    }
    clearStatus();
    setStale(false);
}

void CjsPage::writeCjsReport(QTextCursor& cursor, const CjsResults& results, const QString& group,
                             BuildSteps& steps) {
    RunInfoDocument& info = RunInfoDocument::instance();
    if (!info.load(groupText(group))) {
        cursor.setBlockFormat(report.formats().paragraph);
        cursor.insertText(QStringLiteral("Can't find run info."), report.formats().bold);
        return;
    }
    ZDSystemSettings& system = ZDSystemSettings::instance();
    const CjsTableModel model(results, info, system.value(ZDSystemSettings::EstPrecision).toInt(),
                              system.value(ZDSystemSettings::ErrPrecision).toInt());
    const bool oneTable = ui->oneTableCjsCB->isChecked();
    const bool lambda = ui->showLambdaCB->isChecked();
    writeHead(cursor, results, group, oneTable);
    QTextTable* survival = insertSurvivalTable(cursor, model, oneTable, lambda, steps);
    std::vector<QTextTable*> tables{survival};
    tables.push_back(insertCaptureProbabilities(cursor, model, survival, oneTable, steps));
    if (lambda)
        tables.push_back(insertFinalProduct(cursor, model, survival, oneTable, steps));
    // One table is the survivals' table each time.
    tables.erase(std::unique(tables.begin(), tables.end()), tables.end());
    keepTableLinesWhole(tables, steps);
}

void CjsPage::keepTableLinesWhole(const std::vector<QTextTable*>& tables, BuildSteps& steps) {
    // An estimate and its standard error read as one: a table wider than the page scrolls
    // instead of breaking its cells' lines. A selection over a table's cells sets them all at
    // once, some rows at a time; it needs the table's cells in place, after it is written.
    // The tables are those the report wrote: the document lists its frames only once its
    // edit has ended.
    QTextBlockFormat whole;
    whole.setNonBreakableLines(true);
    constexpr int rowsAtOnce = 200; // more than the header rows, which may be merged
    for (QTextTable* table : tables) {
        for (int first = 0; first < table->rows(); first += rowsAtOnce) {
            const int last = std::min(table->rows(), first + rowsAtOnce) - 1;
            QTextCursor cells = table->cellAt(first, 0).firstCursorPosition();
            cells.setPosition(
                table->cellAt(last, table->columns() - 1).lastCursorPosition().position(),
                QTextCursor::KeepAnchor);
            cells.mergeBlockFormat(whole);
            steps.step();
        }
    }
}

void CjsPage::writeHead(QTextCursor& cursor, const CjsResults& results, const QString& group,
                        bool oneTable) {
    const ReportFormats& f = report.formats();
    cursor.insertText("Cormack/Jolly-Seber Estimates for \"" + group + "\"", f.title);
    cursor.insertBlock(f.line);
    cursor.insertText(QStringLiteral("(Cormack 1964, Jolly 1965, Seber 1965)"), f.normal);
    cursor.insertBlock(f.paragraph);
    cursor.insertText(QStringLiteral("Note: This report is only valid for juvenile life cycle "
                                     "data. Survival estimates to adult migration sites are not "
                                     "valid."),
                      f.normal);
    cursor.insertBlock(f.paragraph);
    cursor.insertText(QStringLiteral("Data: "), f.bold);
    cursor.insertText(latin1(results.data().title()), f.normal);
    cursor.insertBlock(f.line);
    cursor.insertText(QStringLiteral("File: "), f.bold);
    cursor.insertText(latin1(results.data().fileName()), f.normal);
    heading(cursor, oneTable ? QStringLiteral("Parameter Estimates")
                             : QStringLiteral("Survival Probabilities"));
}

// The reaches and their product; in one table also the heads of the capture
// probabilities and of the final product beside them.
QTextTable* CjsPage::insertSurvivalTable(QTextCursor& cursor, const CjsTableModel& model,
                                         bool oneTable, bool lambda, BuildSteps& steps) {
    const ReportFormats& f = report.formats();
    const int k = model.periods();
    const int headerRows = oneTable ? 2 : 1;
    const int columns = oneTable ? 2 * k + (lambda ? 1 : 0) : k + 1;
    QTextTable* table = cursor.insertTable(model.populations() + headerRows, columns, f.table);
    report.formatHeaderCells(table, headerRows);
    if (oneTable) {
        // Cells are merged before their text goes in, so that no cell brings an empty
        // paragraph into the merged one.
        table->mergeCells(0, 1, 1, k);
        // "Capture Probability" spans the main sites' columns; with no main site it spans
        // nothing.
        if (model.captureSpan() > 1)
            table->mergeCells(0, k + 1, 1, model.captureSpan());
        table->mergeCells(0, 0, 2, 1);
        if (lambda)
            table->mergeCells(0, columns - 1, 2, 1);
        report.writeCell(table, 0, 1, QStringLiteral("Survival"), f.headerCell);
        report.writeCell(table, 0, k + 1, QStringLiteral("Capture Probability"), f.headerCell);
        if (lambda)
            report.writeCell(table, 1, columns - 1, QStringLiteral("Final Product"), f.headerCell);
    }
    report.writeCell(table, headerRows - 1, 0, QStringLiteral("Population"), f.headerCell);
    const std::vector<std::string>& heads = model.survivalHeads();
    for (std::size_t i = 0; i < heads.size(); ++i)
        report.writeCell(table, headerRows - 1, static_cast<int>(i) + 1, latin1(heads[i]),
                         f.headerCell);
    for (int i = 0; i < model.populations(); ++i) {
        const int row = headerRows + i;
        report.writeCell(table, row, 0, latin1(model.populationName(i)), f.headerCell);
        const std::vector<std::string> cells = model.survivalCells(i);
        for (std::size_t j = 0; j < cells.size(); ++j)
            estimateCell(table, row, static_cast<int>(j) + 1, cells[j]);
        steps.step();
    }
    return table;
}

// Beside the survivals in one table, else a table of their own.
QTextTable* CjsPage::insertCaptureProbabilities(QTextCursor& cursor, const CjsTableModel& model,
                                                QTextTable* survival, bool oneTable,
                                                BuildSteps& steps) {
    const ReportFormats& f = report.formats();
    const int headerRows = oneTable ? 2 : 1;
    QTextTable* table = survival;
    int offset = model.periods();
    if (!oneTable) {
        heading(cursor, QStringLiteral("Capture Probabilities"));
        table = cursor.insertTable(model.populations() + 1, model.periods(), f.table);
        report.formatTableRow(table, 0, f.headerCell, f.center);
        report.formatTableColumn(table, 0, f.headerCell, f.center);
        report.writeCell(table, 0, 0, QStringLiteral("Population"), f.headerCell);
        offset = 0;
    }
    const std::vector<std::string>& heads = model.captureHeads();
    for (std::size_t j = 0; j < heads.size(); ++j)
        report.writeCell(table, headerRows - 1, offset + static_cast<int>(j) + 1, latin1(heads[j]),
                         f.headerCell);
    for (int i = 0; i < model.populations(); ++i) {
        if (!oneTable)
            report.writeCell(table, i + 1, 0, latin1(model.populationName(i)), f.headerCell);
        const std::vector<std::string> cells = model.captureCells(i);
        for (std::size_t j = 0; j < cells.size(); ++j)
            estimateCell(table, headerRows + i, offset + static_cast<int>(j) + 1, cells[j]);
        steps.step();
    }
    cursor.movePosition(QTextCursor::End);
    return table;
}

// The survival after the last period times the last capture probability, which cannot be
// told apart: the last column of one table, else a table of its own.
QTextTable* CjsPage::insertFinalProduct(QTextCursor& cursor, const CjsTableModel& model,
                                        QTextTable* survival, bool oneTable, BuildSteps& steps) {
    const ReportFormats& f = report.formats();
    const int headerRows = oneTable ? 2 : 1;
    QTextTable* table = survival;
    int column = survival->columns() - 1;
    if (!oneTable) {
        heading(cursor, QStringLiteral("Final Product (lambda)"));
        table = cursor.insertTable(model.populations() + 1, 2, f.table);
        report.formatTableRow(table, 0, f.headerCell, f.center);
        report.formatTableColumn(table, 0, f.headerCell, f.center);
        report.writeHeads(table, 0,
                          {QStringLiteral("Population"), QStringLiteral("Final Product")});
        for (int i = 0; i < model.populations(); ++i) {
            report.writeCell(table, i + 1, 0, latin1(model.populationName(i)), f.headerCell);
            steps.step();
        }
        column = 1;
    }
    for (int i = 0; i < model.populations(); ++i) {
        estimateCell(table, headerRows + i, column, model.finalProductCell(i));
        steps.step();
    }
    cursor.movePosition(QTextCursor::End);
    return table;
}

void CjsPage::heading(QTextCursor& cursor, const QString& text) const {
    const ReportFormats& f = report.formats();
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(f.section);
    cursor.insertText(text, f.heading);
    cursor.insertBlock(f.paragraph);
}

void CjsPage::estimateCell(QTextTable* table, int row, int column, const std::string& text) const {
    if (row >= table->rows() || column >= table->columns())
        return;
    const QTextTableCellFormat& format = report.formats().cell;
    QTextTableCell cell = table->cellAt(row, column);
    cell.setFormat(format);
    cell.firstCursorPosition().insertText(latin1(text), format);
}

void CjsPage::doCjsData() {
    exportWhenBuilt([this] {
        frame.saveTextAs(group() + "_cjs_data.csv", csvText(), QStringLiteral("CSV (*.csv)"));
    });
}

void CjsPage::doCovarianceMatrix() {
    exportWhenBuilt([this] {
        frame.saveTextAs(group() + "_covar.txt", covarianceText(), QStringLiteral("Text (*.txt)"));
    });
}

void CjsPage::exportWhenBuilt(std::function<void()> save) {
    // A build in progress is for the page as it stands; otherwise a stale page is built.
    // Either way the texts are saved once the builds have ended, none of them giving way to
    // the page leaving the screen meanwhile.
    ++exportsWaiting;
    if (!builds.running(this))
        updateCjsPage();
    builds.whenIdle(this, [this, save = std::move(save)] {
        --exportsWaiting;
        save();
    });
}

void CjsPage::whenBuilt(std::function<void()> then) {
    ++exportsWaiting;
    builds.whenIdle(this, [this, then = std::move(then)] {
        --exportsWaiting;
        then();
    });
}

void CjsPage::onShowOneTableCjsChecked(int state) {
    ZDSystemSettings::instance().setValue(ZDSystemSettings::OneTableCjs, state == Qt::Checked);
    setStale(true);
    updateCjsPage();
}

void CjsPage::onShowLambdaChecked(int state) {
    ZDSystemSettings::instance().setValue(ZDSystemSettings::ShowLambda, state == Qt::Checked);
    setStale(true);
    updateCjsPage();
}
