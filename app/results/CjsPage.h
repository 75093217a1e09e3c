#pragma once
// The Cormack-Jolly-Seber page of the Results Manager (tab "cjs"): the estimates of every
// population of the group's capture-history file as a report of tables, in separate tables
// or one and with or without the final product, and the two texts that the Data menu
// exports (the estimates as CSV, every population's covariance matrix). GUI thread; a page
// of the Results Manager's tab widget. The estimates, what each occasion stands for, the
// cells and the export texts come from results/ (CjsResults, CjsTableModel, CjsExports);
// the page lays them out.
#include "app/results/ResultsPage.h"

#include <memory>
#include <string>

class CjsResults;
class CjsTableModel;
class QTextCursor;
class QTextDocument;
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

    // Rebuilds the page and both export texts when stale.
    void updateCjsPage();
    void writeCjsReport(QTextCursor& cursor, const CjsResults& results, const QString& group);
    // Rebuild a stale page, then save an export text.
    void doCjsData();
    void doCovarianceMatrix();

public slots:
    // The check boxes store their state in the system settings and rebuild the page.
    void onShowOneTableCjsChecked(int state);
    void onShowLambdaChecked(int state);

private:
    void buildCjsPage();
    void writeHead(QTextCursor& cursor, const CjsResults& results, const QString& group,
                   bool oneTable);
    QTextTable* insertSurvivalTable(QTextCursor& cursor, const CjsTableModel& model, bool oneTable,
                                    bool lambda);
    void insertCaptureProbabilities(QTextCursor& cursor, const CjsTableModel& model,
                                    QTextTable* survival, bool oneTable);
    void insertFinalProduct(QTextCursor& cursor, const CjsTableModel& model, QTextTable* survival,
                            bool oneTable);
    // The lines of every table's cells are not broken at the page's width.
    static void keepTableLinesWhole(QTextDocument* document);
    // A heading at the end of the report, and the paragraph of the table that follows it.
    void heading(QTextCursor& cursor, const QString& text) const;
    // "estimate (standard error)" in the data-cell format; nothing outside the table.
    void estimateCell(QTextTable* table, int row, int column, const std::string& text) const;

    std::unique_ptr<Ui::CjsPage> ui;
    std::string csv;        // the export texts, Latin-1
    std::string covariance; //
};
