#pragma once
// The data page of the Results Manager (tab "data"): the input files of every run of the
// group, with their sizes and dates, from the group's run-info file. Every file name is a
// link that shows the file in the view; Back shows the listing again. GUI thread; a page
// of the Results Manager's tab widget.
#include "app/results/ResultsPage.h"

#include "config/RunRecord.h"

#include <memory>

class QTextCursor;
class QTextTable;
class QUrl;
namespace Ui {
class DataPage;
}

class DataPage : public ResultsPage {
    Q_OBJECT

public:
    DataPage(ResultsManagerImpl& frame, const ReportWriter& report, BuildScheduler& builds);
    ~DataPage() override;

    void updatePage() override;
    QTextEdit* view() const override;

    // Rebuilds the listing when stale, in steps that let events through.
    void updateDataSummaryPage();
    void writeDataInputReport(QTextCursor& cursor, const QString& group, BuildSteps& steps);
    void insertInputFilesSection(QTextCursor& cursor, const RunRecord& runRecord);
    void fillInputFileRow(QTextTable* table, int row, const QString& dir, const QString& file);

public slots:
    // Back: the listing again, even when nothing changed.
    void dataSummaryPageHome();
    // A file's link: the file's text in the view, from the run-info's data folder.
    void doDataAnchorClicked(const QUrl& url);

private:
    void buildDataPage();

    std::unique_ptr<Ui::DataPage> ui;
};
