// The tag tracker page: everything the files of the group say about one PIT tag, built
// only when the user asks (Go, or the details check box).
#include "app/results/ResultsManagerImpl.h"

#include "app/common/Latin1.h"

#include "app/common/Prompts.h"
#include "app/results/TagTracker.h"
#include "config/DateTime.h"
#include "config/FileNameEncoding.h"
#include "config/TextHelpers.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/RunInfoDocument.h"
#include "engine/RunProcessor.h"
#include "engine/ZDData.h"
#include "engine/ZDErrors.h"

#include <QApplication>
#include <QStatusBar>
#include <QTextTable>

#include <algorithm>
#include <sstream>

namespace {
// Reads a file-name suffix from the settings by its key; callers join it to a group or run name
// with a dot, as in group + "." + suffix.
std::string suffix(int key) {
    return ZandorSettings::instance().getString(key);
}

// A file of the run-info's folders, as the file system names it.
std::string pathIn(const std::string& dir, const std::string& file) {
    // Joins with a forward slash and passes the result through nativeFileName; read-error texts
    // use the unconverted dir/file form instead.
    return nativeFileName(dir + "/" + file);
}

// Formats a date through DateTime's stream output, for the Obs Date column of the events table.
std::string printedDate(double date) {
    std::ostringstream out;
    out << DateTime(date);
    return out.str();
}

// Rows laid out between two pauses of a table or a list.
constexpr std::size_t rowsPerPause = 50;

// Thrown by a pause when a new request has come: the build in progress ends there.
struct TrackerRestart {};

// Thrown when a file could not be read to its end: the page shows why in place of its
// report, which would otherwise pass for all that the files say.
struct TrackerReadError {
    // Already the full message, shown in bold as the only content of the page.
    std::string text;
};

// Ends an edit block however the part it holds ends.
class EditBlock {
public:
    // Begins the block on construction and ends it in the destructor, so a TrackerRestart or
    // TrackerReadError thrown inside a part still closes it. Copying is deleted so each block is
    // ended once, and the cursor is held by reference and must outlive the object.
    explicit EditBlock(QTextCursor& cursor) : cursor(cursor) { cursor.beginEditBlock(); }
    ~EditBlock() { cursor.endEditBlock(); }
    EditBlock(const EditBlock&) = delete;
    EditBlock& operator=(const EditBlock&) = delete;

private:
    QTextCursor& cursor;
};
} // namespace

void ResultsManagerImpl::trackPitCode() {
    // simplified() trims and collapses inner whitespace before the tag check, so the code searched
    // and added to the history is that normalized text.
    const QString text = pitComboBox->currentText().simplified();
    if (!isTagId(text.toLatin1().toStdString())) {
        Prompts::critical(this, QStringLiteral("Zandor"),
                          QStringLiteral("Input is not a valid PIT-Tag"));
        return;
    }
    // The page lets events through while it builds: a new request (Go pressed again, the
    // details switched) ends the build in progress at its next pause, and the page is
    // built afresh for the code of the request.
    if (trackerRunning) {
        // Reached from a nested event loop inside a pause of the running build. Only the latest
        // code is kept, so several requests during one build lead to one rebuild with the last of
        // them.
        trackerAgain = true;
        trackerAgainCode = text;
        return;
    }
    // Set before the first build and cleared only after the loop, so every re-entry through
    // processEvents takes the branch above.
    trackerRunning = true;
    QString code = text;
    for (;;) {
        // Cleared before each build so that only a request arriving during this build restarts it.
        trackerAgain = false;
        try {
            // A restart ends the build wherever it paused, with the page half written; the next
            // pass writes the page again from resetTextEdit.
            buildTrackerPage(code);
        } catch (const TrackerRestart&) {
        }
        if (!trackerAgain)
            break;
        code = trackerAgainCode;
    }
    // Needed here as well, because a TrackerRestart skips the clear at the end of
    // buildTrackerPage.
    trackerSearch.clear();
    trackerRunning = false;
}

void ResultsManagerImpl::buildTrackerPage(const QString& text) {
    const std::string code = text.toLatin1().toStdString();
    // Adds the code to the front of the history box once. When the box is full, the last item is
    // removed first, so the newest codes stay.
    if (pitComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        if (pitComboBox->count() >= pitComboBox->maxCount())
            pitComboBox->removeItem(pitComboBox->count() - 1);
        pitComboBox->insertItem(0, text);
        pitComboBox->setCurrentIndex(0);
    }
    statusBar()->showMessage("Tracking PIT code \"" + text + "\"...");
    QTextCursor cursor = resetTextEdit(trackerTextEdit);
    trackerSearch.clear();
    // Gives the search trackerPause as its pause step, after clearing it for this build.
    trackerSearch.pause = [this] { trackerPause(); };
    // One budget of rows for the whole page: every list and table subtracts the rows it shows
    // through trackerTakeRows, so later sections may show none of their matches.
    trackerRowsLeft = trackerRowsPerPage;

    const QString group = groupCombo->currentText();
    // A local run-info document loaded from the group's text; if it can't be loaded, the page
    // holds only a message.
    RunInfoDocument doc;
    if (group.isEmpty()) {
        cursor.insertText(QStringLiteral("No group selected."), boldFormat);
    } else if (!doc.load(groupText(group))) {
        cursor.insertText(QStringLiteral("Can't find run configuration information."), boldFormat);
    } else {
        const std::string groupName = groupText(group);
        try {
            {
                EditBlock part(cursor);
                cursor.insertText("Summary Report for " + text, titleFormat);
                writeTrackerSummary(cursor, doc, groupName, code);
            }
            // The output and raw-data parts are built only while the details box is checked.
            if (trackerDetailCheckBox->isChecked()) {
                {
                    EditBlock part(cursor);
                    cursor.insertBlock(sectionBlockFormat);
                    cursor.insertText("Output for " + text, titleFormat);
                    writeTrackerOutputFiles(cursor, doc, groupName, code);
                }
                EditBlock part(cursor);
                cursor.insertBlock(sectionBlockFormat);
                cursor.insertText("Raw Data for " + text, titleFormat);
                writeTrackerRawData(cursor, doc, code);
            }
        } catch (const TrackerReadError& error) {
            cursor = resetTextEdit(trackerTextEdit);
            cursor.insertText(latin1(error.text), boldFormat);
        }
    }
    trackerSearch.clear();
    statusBar()->showMessage(QStringLiteral("done."), 5000);
}

// Lets queued events run. A click that calls trackPitCode during them sets trackerAgain, and the
// throw then unwinds this build back to trackPitCode's loop.
void ResultsManagerImpl::trackerPause() {
    QApplication::processEvents();
    if (trackerAgain)
        throw TrackerRestart();
}

// Must be called inside an open edit block, which it closes and then reopens around the pause.
void ResultsManagerImpl::trackerLayOut(QTextCursor& cursor) {
    // Inside the edit block of a part: the table just filled is laid out now, on its own,
    // so that no single step lays out more than one table's rows.
    cursor.endEditBlock();
    // The part's edit block goes on, however the pause ends.
    struct Reopen {
        QTextCursor& cursor;
        // Runs both on normal return and when TrackerRestart is thrown, so the EditBlock that ends
        // the part always finds a block open to end.
        ~Reopen() { cursor.beginEditBlock(); }
    } reopen{cursor};
    trackerPause();
}

// The rows the next list may keep are the per-list limit, lowered to what the page has left. A
// limit of 200 with 30 rows left gives 30, and the result is 0 once the page is full.
std::size_t ResultsManagerImpl::trackerKeep() const {
    return std::min(trackerRowsPerList, trackerRowsLeft);
}

std::size_t ResultsManagerImpl::trackerTakeRows(long long matched, std::size_t available) {
    // Negative counts are taken as 0. With matched 120, 80 lines kept and a keep of 100, the
    // result is 80 shown, and the page budget drops by 80.
    const std::size_t shown =
        std::min({static_cast<std::size_t>(std::max(matched, 0LL)), available, trackerKeep()});
    trackerRowsLeft -= shown;
    return shown;
}

void ResultsManagerImpl::writeShownCount(QTextCursor& cursor, long long matched,
                                         std::size_t shown) {
    // Nothing is written when every match is shown; otherwise a note such as "120 lines matched,
    // 80 shown." tells how many rows were left out.
    if (static_cast<long long>(shown) >= matched)
        return;
    cursor.insertBlock(indentBlockFormat);
    cursor.insertText(QStringLiteral("%1 %2 matched, %3 shown.")
                          .arg(matched)
                          .arg(matched == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
                          .arg(shown),
                      italicFormat);
}

void ResultsManagerImpl::onTrackerDetailChecked(int state) {
    // The setting stores true only for Checked. The page is then rebuilt, or a restart is
    // requested during a build, both through trackPitCode, which checks the box text again.
    ZDSystemSettings::instance().setValue(ZDSystemSettings::ShowTrackerDetails,
                                          state == Qt::Checked);
    trackPitCode();
}

const LineMatches& ResultsManagerImpl::grepFileLines(const std::string& dir,
                                                     const std::string& file,
                                                     const std::string& code, std::size_t keep,
                                                     const LineVisitor& each) {
    // The search gets the native path, the code, how many lines to keep, and an optional visitor
    // of each matching line.
    const LineMatches& found = trackerSearch.lines(pathIn(dir, file), code, keep, each);
    // A file that could not be read to its end throws, so its partial matches never reach the
    // page; the message names the dir/file path and the failing line.
    if (found.readError)
        throw TrackerReadError{
            readFailureText(dir + "/" + file, static_cast<int>(found.failedLine))};
    return found;
}

void ResultsManagerImpl::writeTrackerSummary(QTextCursor& cursor, const RunInfoDocument& doc,
                                             const std::string& group, const std::string& code) {
    // Two sections, the results summary and then the per-run interrogation events, each followed
    // by a pause.
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText(QStringLiteral("Results Summary:"), headingFormat);
    trackCaptureHistory(cursor, doc, group, code);
    trackerPause();
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText(QStringLiteral("Interrogation Data Summary View:"), headingFormat);
    trackInterrogationData(cursor, doc, code);
    trackerPause();
}

void ResultsManagerImpl::trackCaptureHistory(QTextCursor& cursor, const RunInfoDocument& doc,
                                             const std::string& group, const std::string& code) {
    // Capture-history and error files are looked for in the run-info's output folder.
    const std::string dir = doc.outDir();
    const LineMatches& history =
        grepFileLines(dir, group + "." + suffix(ZandorSettings::DravoSuffix), code, trackerKeep());
    // count sums the matches of the history file or, if it has none, of every error file; it
    // decides the closing no-data line.
    long long count = history.matched;
    if (history.matched > 0) {
        const std::size_t shown = trackerTakeRows(history.matched, history.lines.size());
        writeShownCount(cursor, history.matched, shown);
        // One data row per matching line shown (a short code may match several tags); the
        // columns are those of the widest line.
        std::vector<std::vector<std::string>> rows;
        int columns = 0;
        for (std::size_t r = 0; r < shown; ++r) {
            // Fields are split on spaces, tabs and line ends.
            rows.push_back(tokenize(history.lines[r], " \t\r\n"));
            columns = std::max(columns, static_cast<int>(rows.back().size()));
        }
        if (!rows.empty()) {
            // Keeps the table at least one column wide when no shown line has any field.
            columns = std::max(columns, 1);
            QTextTable* table =
                cursor.insertTable(static_cast<int>(rows.size()) + 1, columns, tableFormat);
            formatTableRow(table, 0, headerCellFormat, centerBlockFormat);
            // Header labels come from captureHistoryLabels for the widest line's column count.
            const std::vector<std::string> labels = captureHistoryLabels(doc, columns);
            for (std::size_t i = 0; i < labels.size(); ++i)
                table->cellAt(0, static_cast<int>(i))
                    .firstCursorPosition()
                    .insertText(latin1(labels[i]), headerCellFormat);
            for (std::size_t r = 0; r < rows.size(); ++r) {
                // Pauses every 50 rows (rowsPerPause), never before the first row.
                if (r > 0 && r % rowsPerPause == 0)
                    trackerPause();
                for (std::size_t i = 0; i < rows[r].size(); ++i)
                    table->cellAt(static_cast<int>(r) + 1, static_cast<int>(i))
                        .firstCursorPosition()
                        .insertText(latin1(rows[r][i]), cellFormat);
            }
            // Closes the summary's edit block so this table is laid out, then reopens it.
            trackerLayOut(cursor);
        }
    } else {
        // Only without capture-history matches: each run's error file is searched, and each
        // matching line is decoded into its error codes.
        for (const std::string& run : doc.runNames()) {
            const std::string file = run + "." + suffix(ZandorSettings::ErrorSuffix);
            const LineMatches& errorLines = grepFileLines(dir, file, code, trackerKeep());
            count += errorLines.matched;
            if (errorLines.matched == 0)
                continue;
            cursor.insertBlock(paragraphBlockFormat);
            cursor.insertText(latin1(file) + ":", labelFormat);
            const std::size_t shown = trackerTakeRows(errorLines.matched, errorLines.lines.size());
            writeShownCount(cursor, errorLines.matched, shown);
            for (std::size_t r = 0; r < shown; ++r) {
                if (r > 0 && r % rowsPerPause == 0)
                    trackerPause();
                ZDErrors record;
                std::istringstream in(errorLines.lines[r]);
                // Each shown line is read as a ZDErrors record, and every code set in it is
                // written as one indented message line.
                record.read(in);
                for (int c = 0; c < ZDErrors::NumCodes; ++c) {
                    if (!record.test(c))
                        continue;
                    cursor.insertBlock(indentBlockFormat);
                    cursor.insertText(QString::fromLatin1(errorMessage(c)), normalFormat);
                }
            }
        }
    }
    // After a table the cursor sits inside its first cell; moving to the end puts what follows
    // after the table.
    cursor.movePosition(QTextCursor::End);
    if (count == 0) {
        cursor.insertBlock(indentBlockFormat);
        cursor.insertText(QStringLiteral("No matching data found."), normalFormat);
    }
}

void ResultsManagerImpl::trackInterrogationData(QTextCursor& cursor, const RunInfoDocument& doc,
                                                const std::string& code) {
    // Every run gets its heading, and trackRunRecordEvents writes its own no-data line per run;
    // the line below is only for a group without runs.
    const std::vector<RunRecord> runs = doc.runs();
    for (const RunRecord& run : runs) {
        cursor.insertBlock(paragraphBlockFormat);
        cursor.insertText(latin1(run.name) + ":", headingFormat);
        trackRunRecordEvents(cursor, doc, run, code);
    }
    if (runs.empty()) {
        cursor.insertBlock(indentBlockFormat);
        cursor.insertText(QStringLiteral("No matching data found."), normalFormat);
    }
}

void ResultsManagerImpl::trackRunRecordEvents(QTextCursor& cursor, const RunInfoDocument& doc,
                                              const RunRecord& run, const std::string& code) {
    // Input files are read from the data folder; an entry of "none" means the run has no such
    // file.
    const std::string dir = doc.dataDir();
    const std::pair<TrackerInput, const std::string*> inputs[] = {
        {TrackerInput::Tagging, &run.tagFile},
        {TrackerInput::Interrogation, &run.obsFile},
        {TrackerInput::Recapture, &run.recapFile},
        {TrackerInput::Mortality, &run.mortFile}};
    // Every matching line is an event; only the earliest that the page can show are kept.
    EarliestEvents events(trackerKeep());
    // Matches of all four inputs, counted even when no lines are kept.
    long long matched = 0;
    for (const auto& [input, file] : inputs) {
        if (*file == "none")
            continue;
        // Named copies for the lambda to capture by reference; they live through the pass in which
        // the search runs.
        const TrackerInput kind = input;
        const std::string& source = *file;
        LineVisitor each;
        // With no rows left, no visitor is set, so the search only counts.
        if (trackerKeep() > 0)
            each = [&](std::string_view line) { events.add(trackerEvent(kind, line, source)); };
        matched += grepFileLines(dir, source, code, trackerKeep(), each).matched;
        trackerPause();
    }
    if (matched == 0) {
        cursor.insertBlock(indentBlockFormat);
        cursor.insertText(QStringLiteral("No matching data found."), plainFormat);
        return;
    }
    const std::vector<TrackerEvent> earliest = events.take();
    const std::size_t shown = trackerTakeRows(matched, earliest.size());
    writeShownCount(cursor, matched, shown);
    // A page already out of rows leaves just the count note, such as "15 lines matched, 0 shown."
    if (shown == 0)
        return;
    cursor.insertBlock(paragraphBlockFormat);
    // One header row plus one row per shown event, in six columns.
    QTextTable* table = cursor.insertTable(static_cast<int>(shown) + 1, 6, tableFormat);
    formatTableRow(table, 0, headerCellFormat, centerBlockFormat);
    const char* heads[] = {"Site", "Obs Date", "Outcome", "Detector", "Coil", "Source"};
    for (int column = 0; column < 6; ++column)
        table->cellAt(0, column).firstCursorPosition().insertText(
            QString::fromLatin1(heads[column]), headerCellFormat);
    for (std::size_t r = 0; r < shown; ++r) {
        if (r > 0 && r % rowsPerPause == 0)
            trackerPause();
        const TrackerEvent& event = earliest[r];
        const std::string cells[] = {event.site,    printedDate(event.date),
                                     event.outcome, event.detector,
                                     event.coil,    event.source};
        for (int column = 0; column < 6; ++column)
            table->cellAt(static_cast<int>(r) + 1, column)
                .firstCursorPosition()
                .insertText(latin1(cells[column]));
    }
    // Leaves the table before the layout pause, so the next run's heading follows it.
    cursor.movePosition(QTextCursor::End);
    trackerLayOut(cursor);
}

void ResultsManagerImpl::writeTrackerOutputFiles(QTextCursor& cursor, const RunInfoDocument& doc,
                                                 const std::string& group,
                                                 const std::string& code) {
    // Detail part one covers matching lines of the capture-history file, then of each run's
    // sequence, error, travel-time and detection-date files, with a pause after each section.
    const std::string dir = doc.outDir();
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText(QStringLiteral("Capture History Output:"), headingFormat);
    writeMatchingLines(cursor, dir, group + "." + suffix(ZandorSettings::DravoSuffix), code);
    trackerPause();
    const std::vector<std::string> runNames = doc.runNames();
    const std::pair<const char*, int> sections[] = {{"Sequence", ZandorSettings::SeqSuffix},
                                                    {"Error", ZandorSettings::ErrorSuffix},
                                                    {"Travel Time", ZandorSettings::TtSuffix},
                                                    {"Detection Date", ZandorSettings::DdSuffix}};
    for (const auto& [title, key] : sections) {
        cursor.insertBlock(paragraphBlockFormat);
        cursor.insertText(QString::fromLatin1(title) + " File(s)", headingFormat);
        writeOutputFileMatches(cursor, dir, runNames, suffix(key), code);
        trackerPause();
    }
}

void ResultsManagerImpl::writeOutputFileMatches(QTextCursor& cursor, const std::string& dir,
                                                const std::vector<std::string>& runNames,
                                                const std::string& suffix,
                                                const std::string& code) {
    std::vector<std::string> files;
    // One file name per run: the run name joined to the suffix with a dot.
    for (const std::string& name : runNames)
        files.push_back(name + "." + suffix);
    writeInputFileMatches(cursor, dir, files, code);
}

void ResultsManagerImpl::writeTrackerRawData(QTextCursor& cursor, const RunInfoDocument& doc,
                                             const std::string& code) {
    // Detail part two covers matching lines of the input files the run-info lists for each of the
    // four kinds, read from the data folder.
    const std::string dir = doc.dataDir();
    const std::pair<const char*, std::vector<std::string>> sections[] = {
        {"Observation", doc.obsFiles()},
        {"Tag", doc.tagFiles()},
        {"Recapture", doc.recapFiles()},
        {"Mortality", doc.mortFiles()}};
    for (const auto& [title, files] : sections) {
        cursor.insertBlock(paragraphBlockFormat);
        cursor.insertText(QString::fromLatin1(title) + " File(s)", headingFormat);
        writeInputFileMatches(cursor, dir, files, code);
        trackerPause();
    }
}

void ResultsManagerImpl::writeInputFileMatches(QTextCursor& cursor, const std::string& dir,
                                               const std::vector<std::string>& files,
                                               const std::string& code) {
    // A kind with no files gets one no-data line; otherwise each file reports for itself.
    if (files.empty()) {
        cursor.insertBlock(indentBlockFormat);
        cursor.insertText(QStringLiteral("No matching data found."), normalFormat);
        return;
    }
    for (const std::string& file : files)
        writeMatchingLines(cursor, dir, file, code);
}

void ResultsManagerImpl::writeMatchingLines(QTextCursor& cursor, const std::string& dir,
                                            const std::string& file, const std::string& code) {
    // The page's row budget caps what is kept; matches beyond it are only counted.
    const LineMatches& found = grepFileLines(dir, file, code, trackerKeep());
    if (found.matched == 0) {
        cursor.insertBlock(indentBlockFormat);
        cursor.insertText(QStringLiteral("No matching data found."), normalFormat);
        return;
    }
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText(latin1(file) + ":", labelFormat);
    const std::size_t shown = trackerTakeRows(found.matched, found.lines.size());
    writeShownCount(cursor, found.matched, shown);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0 && i % rowsPerPause == 0)
            trackerPause();
        // The first line of a file opens with indentBlockFormat and the rest continue with
        // indentLineBlockFormat, all in the fixed format.
        cursor.insertBlock(i == 0 ? indentBlockFormat : indentLineBlockFormat);
        cursor.insertText(latin1(found.lines[i]), fixedFormat);
    }
}
