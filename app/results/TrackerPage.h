#pragma once
// The tag tracker page of the Results Manager (tab "tracker"): everything the files of the
// group say about one PIT tag, built only when the user asks (Go, Enter in the tag field, or
// the details check box), never by the stale marking, which only has a line above the
// report say when the group or its files are no longer those it shows. The list of codes
// keeps the tags tracked recently. GUI thread; a page of the Results Manager's tab widget.
// The searches, the events and the rows come from results/ (LineSearch, TrackerEvent,
// ShownEvents, CaptureHistoryTable, TrackerRowBudget, FileStamps); the page lays them out,
// letting events through while it builds: a new request ends the build in progress at its
// next pause.
#include "app/results/ResultsPage.h"

#include "results/FileStamps.h"
#include "results/LineSearch.h"
#include "results/TrackerRowBudget.h"

#include <QElapsedTimer>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

class QTextCharFormat;
class QTextCursor;
class RunInfoDocument;
struct RunRecord;
namespace Ui {
class TrackerPage;
}

class TrackerPage : public ResultsPage {
    Q_OBJECT

public:
    TrackerPage(ResultsManagerImpl& frame, const ReportWriter& report, BuildScheduler& builds);
    ~TrackerPage() override;

    // Built only on request: the dispatch only says, above the report, when the group shown
    // or its files are no longer those of the search the page shows.
    void updatePage() override;
    QTextEdit* view() const override;

    // Appends the codes at the end of the list (at most 30 entries in all).
    void addPitCodes(const QStringList& codes);
    // The codes of the list, top to bottom.
    QStringList trackedPits() const;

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

public slots:
    // Go: tracks the code typed or picked in the list.
    void trackPitCode();
    // The details switch: stored in the system settings, then the code is tracked again.
    void onTrackerDetailChecked(int state);

private:
    // One build of the page for a valid code.
    void buildTrackerPage(const QString& code);
    void writeReport(QTextCursor& cursor, const RunInfoDocument& doc, const QString& code);
    void trackErrorFlags(QTextCursor& cursor, const RunInfoDocument& doc, const std::string& code,
                         long long& count);
    // Lets events through; a new request ends the build in progress there.
    void pause();
    // Lays out what a part has written so far inside its edit block (a table just filled, a
    // section), then lets events through: no single step lays out more than that.
    void layOut(QTextCursor& cursor);
    // The same once a slice of work has passed since the last pause: between the files and
    // runs of a part, of which a group may have thousands.
    void layOutWhenDue(QTextCursor& cursor);
    // The file's name as the label of its matching lines; returns how many of them the list
    // shows, after saying how many matched when that is not all of them.
    std::size_t writeFileLabel(QTextCursor& cursor, const std::string& file,
                               const LineMatches& found);
    // "N lines matched, M shown" and which they are (by default the first: ".") when a list
    // does not show all of its lines.
    void writeShownCount(QTextCursor& cursor, long long matched, std::size_t shown,
                         const QString& which = QStringLiteral("."));
    // "No matching data found." in a paragraph of its own.
    void writeNoMatch(QTextCursor& cursor, const QTextCharFormat& format);

    // The line above the report when it no longer shows the group's files; "" when it does.
    QString outOfDateNote() const;

    std::unique_ptr<Ui::TrackerPage> ui;
    TrackerRowBudget budget;  // of the request being built
    LineSearch search;        // each file searched once per request
    QElapsedTimer sincePause; // the work since events were last let through
    // What the report shown was built from: the group, its run-info file and every file read.
    bool searched = false;
    QString searchedGroup;
    std::string searchedRunInfo;
    FileStamps searchedFiles;
};
