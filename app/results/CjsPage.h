#pragma once
// The Cormack-Jolly-Seber page of the Results Manager (tab "cjs"): the estimates of every
// population of the group's capture-history file as a report of tables, in separate tables
// or one and with or without the final product, and the two texts that the Data menu
// exports (the estimates as CSV, every population's covariance matrix). GUI thread; a page
// of the Results Manager's tab widget. The estimates, what each occasion stands for, the
// cells and the export texts come from results/ (CjsResults, CjsTableModel, CjsExports);
// the page lays them out, a table of many populations in chunks of rows that read as one
// table (ChunkedTable), each laid out before the window's events go through.
#include "app/results/ResultsPage.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CjsResults;
class CjsTableModel;
class QTextCursor;
class QTextTable;
namespace Ui {
class CjsPage;
}

class CjsPage : public ResultsPage {
    Q_OBJECT

public:
    CjsPage(ResultsManagerImpl& frame, const ReportWriter& report, BuildScheduler& builds);
    ~CjsPage() override;

    void updatePage() override;
    QTextEdit* view() const override;
    bool savesReport() const override { return true; }

    // The texts that the two exports save, from the last build.
    QString csvText() const;
    QString covarianceText() const;

    // Rebuilds the page and both export texts when stale, in steps that let events
    // through; a newer request, or the page leaving the screen, ends a build with the page
    // left stale and empty.
    void updateCjsPage();
    void writeCjsReport(QTextCursor& cursor, const CjsResults& results, const QString& group,
                        BuildSteps& steps);
    // Rebuild a stale page, then save an export text, once the page's builds have ended.
    void doCjsData();
    void doCovarianceMatrix();
    // What waits for the page's builds holds them to their end, as the exports do.
    void whenBuilt(std::function<void()> then) override;

public slots:
    // The check boxes store their state in the system settings and rebuild the page.
    void onShowOneTableCjsChecked(int state);
    void onShowLambdaChecked(int state);

private:
    void buildCjsPage();
    void writePage(QTextCursor& page, BuildSteps& steps);
    void exportWhenBuilt(std::function<void()> save);
    void writeHead(QTextCursor& cursor, const CjsResults& results, const QString& group,
                   bool oneTable);

    // A cell of a table: its header row (-1: the population's row), its column, its text,
    // whether it is an estimate (else a head or a population's name), the columns it spans.
    using CellSink =
        std::function<void(int row, int column, const QString& text, bool estimate, int span)>;
    // A table of the report: its header rows above a row per population.
    struct TableCells {
        int headerRows;
        int columns;
        std::function<void(QTextTable*)> shape;        // the header cells' formats, merges
        std::function<void(const CellSink&)> heads;    // the header rows' texts
        std::function<void(int, const CellSink&)> row; // a population's row
    };
    // Writes a table at the end of the report in chunks of rows that look as one table, each
    // laid out before the events are let through.
    void writeTable(QTextCursor& cursor, const TableCells& cells, int populations,
                    BuildSteps& steps);
    // The survivals, capture probabilities and final product in one table, or each in a table
    // of its own.
    TableCells oneTableCells(const CjsTableModel& model, bool lambda) const;
    TableCells populationTable(int columns, std::vector<std::string> heads,
                               std::function<std::vector<std::string>(int)> estimates,
                               const CjsTableModel& model) const;
    static void writeHeads(const CellSink& cell, int row, int column,
                           const std::vector<std::string>& heads);
    static void writeEstimates(const CellSink& cell, int column,
                               const std::vector<std::string>& estimates);
    // The lines of the table's cells are not broken at the page's width.
    static void keepTableLinesWhole(QTextTable* table);
    // A heading at the end of the report, and the paragraph of the table that follows it.
    void heading(QTextCursor& cursor, const QString& text) const;
    // "estimate (standard error)" in the data-cell format; nothing outside the table.
    void estimateCell(QTextTable* table, int row, int column, const QString& text) const;

    std::unique_ptr<Ui::CjsPage> ui;
    std::string csv;        // the export texts, Latin-1
    std::string covariance; //
    int exportsWaiting = 0; // exports and saves waiting for the builds to end
};
