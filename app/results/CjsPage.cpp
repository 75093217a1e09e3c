#include "app/results/CjsPage.h"

#include "ui_CjsPage.h"

#include "app/common/Latin1.h"
#include "app/results/BuildScheduler.h"
#include "app/results/ChunkedTable.h"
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
    ReportEdit edit(ui->cjsTextEdit, report, steps);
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
            // Texts of megabytes for a group of thousands of populations.
            const auto step = [&steps] { steps.step(); };
            csv = writeCjsCsv(results, step);
            covariance = writeCovarianceReport(results, group.toLatin1().toStdString(), step);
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
    if (oneTable) {
        writeTable(cursor, oneTableCells(model, lambda), model.populations(), steps);
        return;
    }
    // The reaches and their product.
    writeTable(cursor,
               populationTable(
                   model.periods() + 1, model.survivalHeads(),
                   [&model](int i) { return model.survivalCells(i); }, model),
               model.populations(), steps);
    heading(cursor, QStringLiteral("Capture Probabilities"));
    writeTable(cursor,
               populationTable(
                   model.periods(), model.captureHeads(),
                   [&model](int i) { return model.captureCells(i); }, model),
               model.populations(), steps);
    if (lambda) {
        // The survival after the last period times the last capture probability, which
        // cannot be told apart.
        heading(cursor, QStringLiteral("Final Product (lambda)"));
        writeTable(
            cursor,
            populationTable(
                2, {"Final Product"},
                [&model](int i) { return std::vector<std::string>{model.finalProductCell(i)}; },
                model),
            model.populations(), steps);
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

void CjsPage::writeTable(QTextCursor& cursor, const TableCells& cells, int populations,
                         BuildSteps& steps) {
    const ReportFormats& f = report.formats();
    ChunkedTable chunks(cells.headerRows, populations, cells.columns, f.table,
                        cursor.document()->defaultFont());
    if (chunks.chunks() > 1) {
        // The chunks' columns are as wide as the widest cell of all rows needs.
        const CellSink note = [&](int, int column, const QString& text, bool estimate, int span) {
            const QTextTableCellFormat& format = estimate ? f.cell : f.headerCell;
            chunks.note(column, text, format, format, span);
        };
        cells.heads(note);
        for (int i = 0; i < populations; ++i) {
            cells.row(i, note);
            steps.step();
        }
    }
    for (int chunk = 0; chunk < chunks.chunks(); ++chunk) {
        QTextTable* table = chunks.insert(cursor, chunk);
        int row = 0;
        const CellSink write = [&](int headRow, int column, const QString& text, bool estimate,
                                   int) {
            if (estimate)
                estimateCell(table, row, column, text);
            else
                report.writeCell(table, headRow < 0 ? row : headRow, column, text, f.headerCell);
        };
        if (chunk == 0) {
            cells.shape(table);
            cells.heads(write);
        } else {
            report.formatHeaderCells(table, 0);
        }
        for (int i = chunks.firstBodyRow(chunk); i < chunks.endBodyRow(chunk); ++i) {
            row = chunks.rowInChunk(i);
            cells.row(i, write);
        }
        keepTableLinesWhole(table);
        cursor.movePosition(QTextCursor::End);
        // The chunk is laid out on its own before the events go through: no more than one
        // chunk at a time.
        steps.letThrough();
    }
}

void CjsPage::keepTableLinesWhole(QTextTable* table) {
    // An estimate and its standard error read as one: a table wider than the page scrolls
    // instead of breaking its cells' lines. A selection over the table's cells sets them all
    // at once; it needs the table's cells in place, after it is written.
    QTextBlockFormat whole;
    whole.setNonBreakableLines(true);
    QTextCursor cells = table->cellAt(0, 0).firstCursorPosition();
    cells.setPosition(
        table->cellAt(table->rows() - 1, table->columns() - 1).lastCursorPosition().position(),
        QTextCursor::KeepAnchor);
    cells.mergeBlockFormat(whole);
}

// The reaches and their product, then the capture probabilities and, with lambda, the final
// product beside them in the same rows.
CjsPage::TableCells CjsPage::oneTableCells(const CjsTableModel& model, bool lambda) const {
    const int k = model.periods();
    const int columns = 2 * k + (lambda ? 1 : 0);
    TableCells cells{2, columns, {}, {}, {}};
    cells.shape = [this, &model, k, columns, lambda](QTextTable* table) {
        report.formatHeaderCells(table, 2);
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
    };
    cells.heads = [&model, k, columns, lambda](const CellSink& cell) {
        cell(0, 1, QStringLiteral("Survival"), false, k);
        cell(0, k + 1, QStringLiteral("Capture Probability"), false,
             std::max(model.captureSpan(), 1));
        if (lambda)
            cell(1, columns - 1, QStringLiteral("Final Product"), false, 1);
        cell(1, 0, QStringLiteral("Population"), false, 1);
        writeHeads(cell, 1, 1, model.survivalHeads());
        writeHeads(cell, 1, k + 1, model.captureHeads());
    };
    cells.row = [&model, k, columns, lambda](int i, const CellSink& cell) {
        cell(-1, 0, latin1(model.populationName(i)), false, 1);
        writeEstimates(cell, 1, model.survivalCells(i));
        writeEstimates(cell, k + 1, model.captureCells(i));
        if (lambda)
            cell(-1, columns - 1, latin1(model.finalProductCell(i)), true, 1);
    };
    return cells;
}

// A head row above the populations, their names down column 0 and their estimates beside,
// heads and estimates from column 1 on.
CjsPage::TableCells CjsPage::populationTable(int columns, std::vector<std::string> heads,
                                             std::function<std::vector<std::string>(int)> estimates,
                                             const CjsTableModel& model) const {
    TableCells cells{
        1, columns, [this](QTextTable* table) { report.formatHeaderCells(table, 1); }, {}, {}};
    cells.heads = [heads = std::move(heads)](const CellSink& cell) {
        cell(0, 0, QStringLiteral("Population"), false, 1);
        writeHeads(cell, 0, 1, heads);
    };
    cells.row = [&model, estimates = std::move(estimates)](int i, const CellSink& cell) {
        cell(-1, 0, latin1(model.populationName(i)), false, 1);
        writeEstimates(cell, 1, estimates(i));
    };
    return cells;
}

void CjsPage::writeHeads(const CellSink& cell, int row, int column,
                         const std::vector<std::string>& heads) {
    for (const std::string& head : heads)
        cell(row, column++, latin1(head), false, 1);
}

void CjsPage::writeEstimates(const CellSink& cell, int column,
                             const std::vector<std::string>& estimates) {
    for (const std::string& estimate : estimates)
        cell(-1, column++, latin1(estimate), true, 1);
}

void CjsPage::heading(QTextCursor& cursor, const QString& text) const {
    const ReportFormats& f = report.formats();
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(f.section);
    cursor.insertText(text, f.heading);
    cursor.insertBlock(f.paragraph);
}

void CjsPage::estimateCell(QTextTable* table, int row, int column, const QString& text) const {
    if (row >= table->rows() || column >= table->columns())
        return;
    const QTextTableCellFormat& format = report.formats().cell;
    QTextTableCell cell = table->cellAt(row, column);
    cell.setFormat(format);
    cell.firstCursorPosition().insertText(text, format);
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
