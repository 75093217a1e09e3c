#pragma once
// The Results Manager: the window in which the user reads the results of one processed
// group (a processing pass): the file listings of its outputs and inputs, its error
// counts, travel times, Cormack-Jolly-Seber estimates and the tag tracker, with printing,
// saving and the CSV exports. GUI thread only. The main window creates it without a parent
// and owns it; closing it only hides it.
//
// The pages are rebuilt from the group's files while they are stale and current. Their
// member functions are split by page: ResultsManagerSummary.cpp (summary and data),
// ResultsManagerErrors.cpp, ResultsManagerTracker.cpp, ResultsManagerCjs.cpp and
// ResultsManagerTravelTime.cpp; this window's own frame is in ResultsManagerImpl.cpp.
#include "ui_ResultsManager.h"

#include "app/results/TagTracker.h"
#include "config/RunRecord.h"

#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFrameFormat>
#include <QTextTableCellFormat>
#include <QTextTableFormat>

#include <memory>
#include <string>
#include <vector>

class QTextEdit;
class QTextTable;
class QUrl;
class RunInfoDocument;
class CjsEstimates;
namespace dravo {
class DravoData;
}
class TravelTimeMatrix;

// The names of the folder's entries matching "*.<e>" for each extension e in turn (case
// ignored), each shortened by ".<e>", each name once, sorted by character code. Empty for a
// missing folder. A name that no run setting can hold (a character beyond Latin-1) was
// made by no pass and is left out.
QStringList listBaseNames(const QString& folder, const QStringList& extensions);

class ResultsManagerImpl : public QMainWindow, public Ui::ResultsManager {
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

    // Operations shared by every page.
    QTextCursor resetTextEdit(QTextEdit* view);
    void insertFileTableHeader(QTextTable* table);
    void formatTableRow(QTextTable* table, int row, const QTextTableCellFormat& cellFmt,
                        const QTextBlockFormat& blockFmt);
    void formatTableColumn(QTextTable* table, int column, const QTextTableCellFormat& cellFmt,
                           const QTextBlockFormat& blockFmt);
    void formatHeaderCells(QTextTable* table, int n);
    QString formatNumber(double x, int precision) const;
    QString formatSqrt(double variance, int precision) const;
    void saveTextAs(const QString& defaultName, const QString& text, const QString& filter);
    // The setting text of a group or run name as the window shows it; "" for a name that no
    // run setting can hold, which names no file.
    static std::string groupText(const QString& group);
    // The path, as setting text, of the output file of one kind (a suffix key such as
    // ZandorSettings::DravoSuffix) of a group or run in the output folder; "" for a name
    // that no run setting can hold. Opened through nativeFileName or fileNameOf.
    static std::string groupFilePath(const QString& group, int suffixKey);
    // Rebuilds the page (null: the current tab's) when it is stale.
    void updateCurrentPage(QWidget* page = nullptr);
    void refreshGroupList();

    // Summary and data pages.
    void updateSummaryPage();
    void updateDataSummaryPage();
    void writeDataInputReport(QTextCursor& cursor, const QString& group);
    void insertCombinedCaptureHistorySection(QTextCursor& cursor, const QString& group);
    void insertOutputFilesSection(QTextCursor& cursor, const QString& runName, bool combined);
    void fillFileRow(QTextTable* table, int row, const QFileInfo& fileInfo);
    void insertInputFilesSection(QTextCursor& cursor, const RunRecord& runRecord);
    void fillInputFileRow(QTextTable* table, int row, const QString& dir, const QString& file);

    // Errors page.
    void insertErrorReport(QTextCursor& cursor, const QString& run);

    // Tag tracker.
    // The matches of dir/file for the code, with the first `keep` lines kept (`each` gets
    // every matching line); a file that cannot be read to its end ends the page's report.
    const LineMatches& grepFileLines(const std::string& dir, const std::string& file,
                                     const std::string& code, std::size_t keep,
                                     const LineVisitor& each = {});
    void writeTrackerSummary(QTextCursor& cursor, const RunInfoDocument& doc,
                             const std::string& group, const std::string& code);
    void trackCaptureHistory(QTextCursor& cursor, const RunInfoDocument& doc,
                             const std::string& group, const std::string& code);
    void trackInterrogationData(QTextCursor& cursor, const RunInfoDocument& doc,
                                const std::string& code);
    void trackRunRecordEvents(QTextCursor& cursor, const RunInfoDocument& doc, const RunRecord& run,
                              const std::string& code);
    void writeTrackerOutputFiles(QTextCursor& cursor, const RunInfoDocument& doc,
                                 const std::string& group, const std::string& code);
    void writeTrackerRawData(QTextCursor& cursor, const RunInfoDocument& doc,
                             const std::string& code);
    void writeOutputFileMatches(QTextCursor& cursor, const std::string& dir,
                                const std::vector<std::string>& runNames, const std::string& suffix,
                                const std::string& code);
    void writeInputFileMatches(QTextCursor& cursor, const std::string& dir,
                               const std::vector<std::string>& files, const std::string& code);
    void writeMatchingLines(QTextCursor& cursor, const std::string& dir, const std::string& file,
                            const std::string& code);

    // ---- Cormack-Jolly-Seber and travel-time pages (ResultsManagerCjs.cpp,
    // ResultsManagerTravelTime.cpp): operations ----
    void updateCjsPage();
    void writeCjsReport(QTextCursor& cursor, const dravo::DravoData& data,
                        const std::vector<std::unique_ptr<CjsEstimates>>& estimates,
                        const QString& group);
    void writeCjsCsv(QTextCursor& cursor, const dravo::DravoData& data,
                     const std::vector<std::unique_ptr<CjsEstimates>>& estimates,
                     const QString& group);
    void writeCovarianceReport(QTextCursor& cursor, const dravo::DravoData& data,
                               const std::vector<std::unique_ptr<CjsEstimates>>& estimates,
                               const QString& group);
    void insertTravelTimeReport(QTextCursor& cursor, const std::vector<std::string>& names,
                                const TravelTimeMatrix& matrix, const QString& run);
    void insertTravelTimeTable(QTextCursor& cursor, const std::vector<std::string>& names,
                               const TravelTimeMatrix& matrix, int statistic);
    void writeTravelTimeCsv(QTextCursor& cursor, const std::vector<std::string>& names,
                            const TravelTimeMatrix& matrix, const QString& run);
    // ---- end of the Cormack-Jolly-Seber and travel-time operations ----

public slots:
    void setStale(bool rhs = true);
    void setGroup(const QString& group);
    void currentTabChanged(QWidget* page);
    // Public so that the configuration editor's signal of the same name can reach it.
    void outputDirChanged(const QString& dir);

private slots:
    // ---- Cormack-Jolly-Seber and travel-time pages: slots ----
    void updateTtPage(const QString& run);
    // ---- end of the Cormack-Jolly-Seber and travel-time slots ----
    void updateErrorsPage(const QString& run);
    void summaryPageHome();
    void dataSummaryPageHome();
    void trackPitCode();
    // ---- Cormack-Jolly-Seber and travel-time pages: slots ----
    void doCjsData();
    void doCovarianceMatrix();
    void doTTData();
    // ---- end of the Cormack-Jolly-Seber and travel-time slots ----
    void doPrint();
    void doSave();
    void onTrackerDetailChecked(int state);
    // ---- Cormack-Jolly-Seber and travel-time pages: slots ----
    void onShowLambdaChecked(int state);
    void onShowOneTableCjsChecked(int state);
    // ---- end of the Cormack-Jolly-Seber and travel-time slots ----
    void doSummaryAnchorClicked(const QUrl& url);
    void doDataAnchorClicked(const QUrl& url);

public:
    // The members below are the window's state; the tests read the stale flags and the
    // hidden export texts.
    int ttDecimals = 3;
    QFont fixedFont;
    QTextCharFormat normalFormat;
    QTextCharFormat italicFormat;
    QTextCharFormat fixedFormat;
    QTextCharFormat boldFormat;
    QTextCharFormat plainFormat;
    QTextCharFormat titleFormat;
    QTextCharFormat headingFormat;
    QTextCharFormat labelFormat;
    QTextTableFormat tableFormat;
    QTextTableCellFormat headerCellFormat;
    QTextTableCellFormat cellFormat;
    QTextBlockFormat centerBlockFormat;
    QTextBlockFormat rightBlockFormat;
    QTextFrameFormat pageFrameFormat;
    QTextBlockFormat indentBlockFormat;
    QTextBlockFormat sectionBlockFormat;
    QTextBlockFormat paragraphBlockFormat;
    QTextBlockFormat lineBlockFormat;
    QTextBlockFormat indentLineBlockFormat;
    std::unique_ptr<QTextEdit> covarianceText;
    std::unique_ptr<QTextEdit> cjsCsvText;
    std::unique_ptr<QTextEdit> ttCsvText;
    bool summaryStale = true;
    bool errorsStale = true;
    bool travelTimeStale = true;
    bool cjsStale = true;
    bool dataStale = true;

private:
    // ---- Cormack-Jolly-Seber and travel-time pages: private members and helpers ----
    // One build of the travel-time page; updateTtPage queues the requests around it.
    void buildTravelTimePage(const QString& run);
    void saveTravelTimeCsv();
    bool ttBuildRunning = false;
    bool ttRebuildPending = false; // asked for again while a build let events through
    QString ttPendingRun;          // the run of that request (empty: the first run)
    bool ttExportPending = false;  // the CSV export waits for the build in progress
    // ---- end of the Cormack-Jolly-Seber and travel-time private members ----

    // ---- Window frame, summary, data, errors and tracker: private members and helpers ----
    void setFormats();
    // Refreshes the group list and makes the group current; when the list no longer holds
    // it, the current entry takes its name.
    void makeGroupCurrent(const QString& group);
    // The view of the current tab, which Print prints.
    QTextEdit* currentView() const;
    void showStatus(const QString& message, int timeoutMs = 0);

    // A page dispatch asked for while a page build lets events through waits for it.
    bool pageBuildRunning = false;
    bool dispatchPending = false;
    QWidget* pendingPage = nullptr;

    // The output folder listed once per summary build, by lower-case file name.
    QHash<QString, QFileInfoList> outputListing;

    // The tracker page: one request at a time, each file searched once per request.
    void buildTrackerPage(const QString& code);
    // Lets events through; a new request ends the build in progress there.
    void trackerPause();
    // Lays out the table just written inside a part's edit block, then lets events through.
    void trackerLayOut(QTextCursor& cursor);
    // The rows a list of the page may still show, and how many of `matched` rows (of which
    // `available` are at hand) it shows, taken from what the page has left.
    std::size_t trackerKeep() const;
    std::size_t trackerTakeRows(long long matched, std::size_t available);
    // "N lines matched, M shown." when a list does not show all of its lines.
    void writeShownCount(QTextCursor& cursor, long long matched, std::size_t shown);
    bool trackerRunning = false;
    bool trackerAgain = false;
    QString trackerAgainCode; // the code of the request that came during a build
    std::size_t trackerRowsLeft = 0;
    LineSearch trackerSearch;
    // ---- end of the window frame's private members ----
};
