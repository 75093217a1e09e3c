#pragma once
// The errors page of the Results Manager (tab "errors"): how many fish of one run of the
// group failed the checks, and how many carry each error flag, from the run's errors file.
// The run list chooses the run of a group of several. GUI thread; a page of the Results
// Manager's tab widget. The counts and the table's rows come from results/ (ErrorCounts,
// ErrorTable); the page lays them out.
#include "app/results/ResultsPage.h"

#include <memory>

class QTextCursor;
namespace Ui {
class ErrorsPage;
}

class ErrorsPage : public ResultsPage {
    Q_OBJECT

public:
    ErrorsPage(ResultsManagerImpl& frame, const ReportWriter& report, BuildScheduler& builds);
    ~ErrorsPage() override;

    void updatePage() override;
    QTextEdit* view() const override;

    void insertErrorReport(QTextCursor& cursor, const QString& run);

public slots:
    // A run chosen in the list rebuilds the page for it; an empty run (the dispatch)
    // rebuilds a stale page for the first run, refilling the list.
    void updateErrorsPage(const QString& run);

private:
    void buildErrorsPage(const QString& run);

    std::unique_ptr<Ui::ErrorsPage> ui;
};
