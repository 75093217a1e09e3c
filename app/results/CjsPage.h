#pragma once
// The Cormack-Jolly-Seber page of the Results Manager (tab "cjs"): the estimates of every
// population of the group's capture-history file as a report of tables, in separate tables
// or one and with or without the final product, and the two texts that the Data menu
// exports (the estimates as CSV, every population's covariance matrix). GUI thread; a page
// of the Results Manager's tab widget. The estimates, what each occasion stands for, the
// cells and the export texts come from results/ (CjsResults, CjsTableModel, CjsExports);
// the page lays them out.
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
    QTextTable* insertSurvivalTable(QTextCursor& cursor, const CjsTableModel& model, bool oneTable,
                                    bool lambda, BuildSteps& steps);
    // These two return the table they wrote into.
    QTextTable* insertCaptureProbabilities(QTextCursor& cursor, const CjsTableModel& model,
                                           QTextTable* survival, bool oneTable, BuildSteps& steps);
    QTextTable* insertFinalProduct(QTextCursor& cursor, const CjsTableModel& model,
                                   QTextTable* survival, bool oneTable, BuildSteps& steps);
    // The lines of the tables' cells are not broken at the page's width.
    static void keepTableLinesWhole(const std::vector<QTextTable*>& tables, BuildSteps& steps);
    // A heading at the end of the report, and the paragraph of the table that follows it.
    void heading(QTextCursor& cursor, const QString& text) const;
    // "estimate (standard error)" in the data-cell format; nothing outside the table.
    void estimateCell(QTextTable* table, int row, int column, const std::string& text) const;

    std::unique_ptr<Ui::CjsPage> ui;
    std::string csv;        // the export texts, Latin-1
    std::string covariance; //
    int exportsWaiting = 0; // exports and saves waiting for the builds to end
};
