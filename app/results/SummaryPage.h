#pragma once
// The summary page of the Results Manager (tab "summary"): the output files that the
// group's processing pass wrote, per run, with their sizes and dates. Every file name is a
// link that shows the file in the view; Back shows the listing again. GUI thread; a page
// of the Results Manager's tab widget.
#include "app/results/ResultsPage.h"

#include <QFileInfo>
#include <QHash>

#include <memory>

class QTextCursor;
class QTextTable;
class QUrl;
namespace Ui {
class SummaryPage;
}

class SummaryPage : public ResultsPage {
    Q_OBJECT

public:
    SummaryPage(ResultsManagerImpl& frame, const ReportWriter& report, BuildScheduler& builds);
    ~SummaryPage() override;

    // Rebuilds the listing when stale; shown from its top every time it is dispatched.
    void updatePage() override;
    QTextEdit* view() const override;

    // Rebuilds the listing when stale, in steps that let events through.
    void updateSummaryPage();
    void insertCombinedCaptureHistorySection(QTextCursor& cursor, const QString& group);
    void insertOutputFilesSection(QTextCursor& cursor, const QString& runName, bool combined);
    void fillFileRow(QTextTable* table, int row, const QFileInfo& fileInfo);

public slots:
    // Back: the listing again, even when nothing changed.
    void summaryPageHome();
    // A file's link: the file's text in the view, from the output folder.
    void doSummaryAnchorClicked(const QUrl& url);

private:
    void buildSummaryPage();
    void writePage(QTextCursor& cursor, BuildSteps& steps);

    std::unique_ptr<Ui::SummaryPage> ui;
    // The output folder listed once per build, by lower-case file name.
    QHash<QString, QFileInfoList> outputListing;
};
