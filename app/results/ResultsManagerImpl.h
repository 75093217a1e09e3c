#pragma once
// The Results Manager: the window in which the user reads the results of one processed
// group (a processing pass). GUI thread only. The main window creates it without a parent
// and owns it; closing it only hides it.
//
// This class is the frame: the group list, the tabs, the menus, printing and saving, the
// stale marking and the one scheduler of page builds (BuildScheduler). Each tab is a page
// of its own (ResultsPage) in the file named after it: SummaryPage, DataPage, ErrorsPage,
// TravelTimePage, CjsPage and TrackerPage; they write their reports through the frame's
// ReportWriter, which owns the text formats, and what they compute lives in results/.
// The frame's slots and shared operations keep the names the pages have always been
// reached by, and hand on to the page.
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTextCursor>

#include "app/results/BuildScheduler.h"
#include "app/results/ReportWriter.h"

#include <memory>
#include <vector>

class CjsPage;
class DataPage;
class ErrorsPage;
class QTextEdit;
class QTextTable;
class QTextTableCellFormat;
class QTextBlockFormat;
class QUrl;
class ResultsPage;
class SummaryPage;
class TrackerPage;
class TravelTimePage;
namespace Ui {
class ResultsManager;
}

// The names of the folder's entries matching "*.<e>" for each extension e in turn (case
// ignored), each shortened by ".<e>", each name once, sorted by character code. Empty for a
// missing folder. A name that no run setting can hold (a character beyond Latin-1) was
// made by no pass and is left out.
QStringList listBaseNames(const QString& folder, const QStringList& extensions);

class ResultsManagerImpl : public QMainWindow {
    Q_OBJECT

public:
    ResultsManagerImpl(QWidget* parent = nullptr, const char* name = nullptr,
                       Qt::WindowFlags flags = {});
    ~ResultsManagerImpl() override;

    // Appends the codes at the end of the tracker's list (at most 30 entries in all).
    void addPitCodes(const QStringList& codes);
    // The tracker's codes, top to bottom.
    QStringList trackedPits() const;
    // The group shown; empty when the list is empty.
    QString currentGroup() const;
    // Makes an entry with exactly this text current; otherwise nothing changes.
    void selectGroup(const QString& group);
    // Refreshes the group list and makes the group current; when the list no longer holds
    // it, the current entry takes its name.
    void makeGroupCurrent(const QString& group);

    // Operations shared by every page, written with the report writer's formats.
    QTextCursor resetTextEdit(QTextEdit* view);
    void insertFileTableHeader(QTextTable* table);
    void formatTableRow(QTextTable* table, int row, const QTextTableCellFormat& cellFmt,
                        const QTextBlockFormat& blockFmt);
    void formatTableColumn(QTextTable* table, int column, const QTextTableCellFormat& cellFmt,
                           const QTextBlockFormat& blockFmt);
    void formatHeaderCells(QTextTable* table, int n);
    QString formatNumber(double x, int precision) const;
    QString formatSqrt(double variance, int precision) const;
    // Asks for a file name, proposing defaultName in the output folder, and writes the text
    // there; a file that cannot be written says so.
    void saveTextAs(const QString& defaultName, const QString& text, const QString& filter);
    // Rebuilds the page (null: the current tab's) when it is stale.
    void updateCurrentPage(QWidget* page = nullptr);
    void refreshGroupList();

    // The updates of the summary, data and Cormack-Jolly-Seber pages.
    void updateSummaryPage();
    void updateDataSummaryPage();
    void updateCjsPage();

public slots:
    void setStale(bool rhs = true);
    void setGroup(const QString& group);
    void currentTabChanged(QWidget* page);
    // Public so that the configuration editor's signal of the same name can reach it.
    void outputDirChanged(const QString& dir);

private slots:
    // Handed on to the page they belong to.
    void updateTtPage(const QString& run);
    void updateErrorsPage(const QString& run);
    void summaryPageHome();
    void dataSummaryPageHome();
    void trackPitCode();
    void doCjsData();
    void doCovarianceMatrix();
    void doTTData();
    void doPrint();
    void doSave();
    void onTrackerDetailChecked(int state);
    void onShowLambdaChecked(int state);
    void onShowOneTableCjsChecked(int state);
    void doSummaryAnchorClicked(const QUrl& url);
    void doDataAnchorClicked(const QUrl& url);

private:
    // The pages in tab order.
    std::vector<ResultsPage*> pages() const;
    ResultsPage* currentPage() const;

    std::unique_ptr<Ui::ResultsManager> ui;
    ReportWriter report;
    BuildScheduler builds;
    // The tab widget owns the pages.
    SummaryPage* summaryPage = nullptr;
    DataPage* dataPage = nullptr;
    ErrorsPage* errorsPage = nullptr;
    TravelTimePage* travelTimePage = nullptr;
    CjsPage* cjsPage = nullptr;
    TrackerPage* trackerPage = nullptr;
};
