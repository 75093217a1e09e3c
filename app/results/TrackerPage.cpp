/*
 * Builds the tracker tab's report for one PIT code over the group's run-info document. The summary
 * holds the capture-history rows (or, when there are none, the error flags), then each run's
 * events; when details are on, it adds the matching lines of every output and raw-data file. Each
 * Go press or details change asks the build scheduler for a build. While a build runs, pause()
 * lets events through and throws TrackerRestart when a newer request waits; a file read error
 * throws TrackerReadError, whose message replaces the report. All searches of one build share a
 * LineSearch cache, a row budget and a set of noted files; updatePage uses the noted files, the
 * group and the run-info path to say when the shown search is out of date. Each part is written
 * inside an edit block that layOut closes and reopens around a pause, so the view lays out one
 * slice at a time.
 */
#include "app/results/TrackerPage.h"

#include "ui_TrackerPage.h"

#include "app/common/Latin1.h"
#include "app/common/Prompts.h"
#include "app/results/BuildScheduler.h"
#include "app/results/ReportWriter.h"
#include "config/FileNameEncoding.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/RunInfoDocument.h"
#include "engine/RunProcessor.h"
#include "engine/ZDData.h"
#include "results/CaptureHistoryTable.h"
#include "results/ErrorTable.h"
#include "results/GroupFiles.h"
#include "results/ShownEvents.h"
#include "results/TrackerEvent.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {
// Suffix settings as raw bytes, to be joined to run and group names.
std::string suffix(int key) {
    return ZandorSettings::instance().getString(key);
}

// A file of the run-info's folders, as the file system names it.
std::string pathIn(const std::string& dir, const std::string& file) {
    return nativeFileName(dir + "/" + file);
}

// Each text is converted with latin1, keeping the order.
QStringList latin1List(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts)
        list.append(latin1(text));
    return list;
}

// Rows laid out between two pauses of a table or a list.
constexpr std::size_t rowsPerPause = 50;

// The work between two pauses of a part of many files or runs, in milliseconds.
constexpr qint64 sliceMs = 25;

// Thrown by a pause when a new request has come: the build in progress ends there.
struct TrackerRestart {};

// Thrown when a file could not be read to its end: the page shows why in place of its
// report, which would otherwise pass for all that the files say.
struct TrackerReadError {
    // The message that is shown in bold in place of the report, as built by readFailureText.
    std::string text;
};

// Ends an edit block however the part it holds ends.
class EditBlock {
public:
    // The block begins here and ends in the destructor, so a TrackerRestart or TrackerReadError
    // thrown inside still closes it.
    explicit EditBlock(QTextCursor& cursor) : cursor(cursor) { cursor.beginEditBlock(); }
    ~EditBlock() { cursor.endEditBlock(); }
    // Copying is deleted, so each begin is matched by exactly one end.
    EditBlock(const EditBlock&) = delete;
    EditBlock& operator=(const EditBlock&) = delete;

private:
    QTextCursor& cursor;
};
} // namespace

TrackerPage::TrackerPage(ResultsManagerImpl& frame, const ReportWriter& report,
                         BuildScheduler& builds)
    : ResultsPage(frame, report, builds), ui(std::make_unique<Ui::TrackerPage>()) {
    ui->setupUi(this);
    // Taken before the box is connected, so that nothing is tracked.
    ui->trackerDetailCheckBox->setChecked(
        ZDSystemSettings::instance().value(ZDSystemSettings::ShowTrackerDetails).toBool());
    ui->trackerTextEdit->document()->rootFrame()->setFrameFormat(report.formats().pageFrame);
    connect(ui->goButton, &QPushButton::clicked, this, &TrackerPage::trackPitCode);
    // Pressing Return in the combo box's editor tracks the code, as Go does.
    connect(ui->pitComboBox->lineEdit(), &QLineEdit::returnPressed, this,
            &TrackerPage::trackPitCode);
    connect(ui->trackerDetailCheckBox, &QCheckBox::stateChanged, this,
            &TrackerPage::onTrackerDetailChecked);
}

TrackerPage::~TrackerPage() = default;

QTextEdit* TrackerPage::view() const {
    return ui->trackerTextEdit;
}

void TrackerPage::addPitCodes(const QStringList& codes) {
    // Codes are appended after those already present, without checking for duplicates.
    for (const QString& code : codes)
        ui->pitComboBox->addItem(code);
}

QStringList TrackerPage::trackedPits() const {
    QStringList codes;
    // Codes come in combo order; buildTrackerPage inserts each new code at index 0, so the newest
    // comes first.
    for (int i = 0; i < ui->pitComboBox->count(); ++i)
        codes.append(ui->pitComboBox->itemText(i));
    return codes;
}

void TrackerPage::updatePage() {
    // Dispatching never rebuilds this page: the report stays until Go is pressed, and only the
    // out-of-date note is refreshed.
    if (!isStale())
        return;
    setStale(false);
    const QString note = outOfDateNote();
    ui->trackerStaleLabel->setText(note);
    ui->trackerStaleLabel->setVisible(!note.isEmpty());
}

QString TrackerPage::outOfDateNote() const {
    // Before the first search nothing is shown, so nothing can be out of date.
    if (!searched)
        return QString();
    const QString now = group();
    // Example: search of group "A", group "B" now chosen: the note names both. An empty current
    // group skips this and gets the general note below, since it also differs from searchedGroup.
    if (now != searchedGroup && !now.isEmpty())
        return QStringLiteral("This search shows the group \"%1\"; press Go to search the "
                              "group \"%2\".")
            .arg(searchedGroup, now);
    // For the same group, this compares the run-info path as the file system names it and asks the
    // noted files whether any has changed since the search.
    if (now != searchedGroup || nativeFileName(runInfoPath(groupText(now))) != searchedRunInfo ||
        searchedFiles.changed())
        return QStringLiteral("The group's results have changed since this search; press Go to "
                              "search again.");
    return QString();
}

void TrackerPage::trackPitCode() {
    const QString text = ui->pitComboBox->currentText().simplified();
    // simplified() trims and collapses white space, and the tag check runs on the Latin-1 bytes.
    // Invalid text brings up the prompt, and no build is requested.
    if (!isTagId(text.toLatin1().toStdString())) {
        Prompts::critical(window(), QStringLiteral("Zandor"),
                          "Input is not a valid PIT-Tag: \"" + text +
                              "\".\nA PIT-tag id holds only the digits 0 to 9, the capital "
                              "letters A to F and dots, as in 3D9.1BF180309F.");
        return;
    }
    // The page lets events through while it builds: a new request (Go pressed again, the
    // details switched) ends the build in progress at its next pause, and the page is
    // built afresh for the code of the request.
    builds.request(this, [this, text] {
        try {
            buildTrackerPage(text);
        } catch (const TrackerRestart&) {
        }
        // Cleared on every path, including a restart that skipped the clear in buildTrackerPage,
        // so cached lines are not held between builds.
        search.clear();
    });
}

void TrackerPage::onTrackerDetailChecked(int state) {
    ZDSystemSettings::instance().setValue(ZDSystemSettings::ShowTrackerDetails,
                                          state == Qt::Checked);
    // Rebuilds for the code in the box; an invalid code there brings up the same prompt as Go.
    trackPitCode();
}

void TrackerPage::buildTrackerPage(const QString& text) {
    QComboBox* codes = ui->pitComboBox;
    // A new code goes to the top. When the list is already at maxCount, the last item is removed
    // first. A code already listed keeps its place.
    if (codes->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        if (codes->count() >= codes->maxCount())
            codes->removeItem(codes->count() - 1);
        codes->insertItem(0, text);
        codes->setCurrentIndex(0);
    }
    showStatus("Tracking PIT code \"" + text + "\"...");
    QTextCursor cursor = report.resetTextEdit(ui->trackerTextEdit);
    // Each build starts with an empty cache, the pause hook, a fresh slice timer and a fresh row
    // budget, so nothing carries over from an earlier build.
    search.clear();
    search.pause = [this] { pause(); };
    sincePause.start();
    budget = TrackerRowBudget();

    const ReportFormats& f = report.formats();
    const QString group = this->group();
    // The search state is recorded before any writing, so outOfDateNote compares against this
    // request even when the build ends early.
    searched = true;
    searchedGroup = group;
    searchedRunInfo = nativeFileName(runInfoPath(groupText(group)));
    searchedFiles.clear();
    // The run-info file is noted too, so a later change to it also marks the search out of date.
    searchedFiles.note(searchedRunInfo);
    ui->trackerStaleLabel->hide();
    RunInfoDocument doc;
    if (group.isEmpty()) {
        cursor.insertText(QStringLiteral("No group selected."), f.bold);
    } else if (!doc.load(groupText(group))) {
        cursor.insertText(QStringLiteral("Can't find run configuration information."), f.bold);
    } else {
        try {
            writeReport(cursor, doc, text);
        } catch (const TrackerReadError& error) {
            // The partial report is discarded, and the view holds only the read-failure message.
            cursor = report.resetTextEdit(ui->trackerTextEdit);
            cursor.insertText(latin1(error.text), f.bold);
        }
    }
    search.clear();
    // A restart never reaches this, since TrackerRestart leaves through the catch in trackPitCode.
    showStatus(QStringLiteral("done."), 5000);
}

// The summary part and, in details mode, the output and raw-data parts, each as one edit
// block, so that the view lays out once per part.
void TrackerPage::writeReport(QTextCursor& cursor, const RunInfoDocument& doc,
                              const QString& text) {
    const ReportFormats& f = report.formats();
    // The code as Latin-1 bytes, matching how the files are searched.
    const std::string code = text.toLatin1().toStdString();
    const std::string group = groupText(this->group());
    {
        EditBlock part(cursor);
        cursor.insertText("Summary Report for " + text, f.title);
        writeTrackerSummary(cursor, doc, group, code);
    }
    // Without details the report is the summary alone.
    if (!ui->trackerDetailCheckBox->isChecked())
        return;
    {
        EditBlock part(cursor);
        cursor.insertBlock(f.section);
        cursor.insertText("Output for " + text, f.title);
        writeTrackerOutputFiles(cursor, doc, group, code);
    }
    // This block lasts to the end of the function and covers the raw-data part.
    EditBlock part(cursor);
    cursor.insertBlock(f.section);
    cursor.insertText("Raw Data for " + text, f.title);
    writeTrackerRawData(cursor, doc, code);
}

void TrackerPage::pause() {
    // Events handled here can include a new Go press or a details change. When the scheduler then
    // has a request waiting for this page, the build ends by throwing.
    QApplication::processEvents();
    // The timer restarts here, so layOutWhenDue measures time from this pause.
    sincePause.restart();
    if (builds.waiting(this))
        throw TrackerRestart();
}

void TrackerPage::layOutWhenDue(QTextCursor& cursor) {
    // Example: 30 ms since the last pause is at least 25, so what the part wrote is laid out and a
    // pause follows. At 10 ms nothing happens and writing goes on.
    if (sincePause.elapsed() >= sliceMs)
        layOut(cursor);
}

void TrackerPage::layOut(QTextCursor& cursor) {
    // Inside the edit block of a part: what it wrote since the last layout (a table just
    // filled, a section, a slice of files) is laid out now, on its own, so that no single
    // step lays out more than that.
    cursor.endEditBlock();
    // The part's edit block goes on, however the pause ends.
    struct Reopen {
        QTextCursor& cursor;
        // The destructor also runs when pause throws, so the enclosing EditBlock's end always has
        // a block to close.
        ~Reopen() { cursor.beginEditBlock(); }
    } reopen{cursor};
    pause();
}

std::size_t TrackerPage::writeFileLabel(QTextCursor& cursor, const std::string& file,
                                        const LineMatches& found) {
    cursor.insertBlock(report.formats().paragraph);
    cursor.insertText(latin1(file) + ":", report.formats().label);
    // The budget decides how many of the matched lines are shown, given how many the search kept.
    const std::size_t shown = budget.take(found.matched, found.lines.size());
    writeShownCount(cursor, found.matched, shown);
    return shown;
}

void TrackerPage::writeShownCount(QTextCursor& cursor, long long matched, std::size_t shown,
                                  const QString& which) {
    // When every matched line is shown, no count line is written.
    if (static_cast<long long>(shown) >= matched)
        return;
    cursor.insertBlock(report.formats().indent);
    // Example: 1200 matched and 300 shown gives "1200 lines matched, 300 shown", followed by
    // `which`.
    cursor.insertText(QStringLiteral("%1 %2 matched, %3 shown")
                              .arg(matched)
                              .arg(matched == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
                              .arg(shown) +
                          which,
                      report.formats().italic);
}

void TrackerPage::writeNoMatch(QTextCursor& cursor, const QTextCharFormat& format) {
    cursor.insertBlock(report.formats().indent);
    cursor.insertText(QStringLiteral("No matching data found."), format);
}

const LineMatches& TrackerPage::grepFileLines(const std::string& dir, const std::string& file,
                                              const std::string& code, std::size_t keep,
                                              const LineVisitor& each) {
    const std::string path = pathIn(dir, file);
    // The path is noted before the search, so the out-of-date note can check it later whatever the
    // search finds.
    searchedFiles.note(path);
    const LineMatches& found = search.lines(path, code, keep, each);
    // A read error ends the whole build; the message names the folder-relative file and the line
    // where reading failed.
    if (found.readError)
        throw TrackerReadError{
            readFailureText(dir + "/" + file, static_cast<int>(found.failedLine))};
    return found;
}

void TrackerPage::writeTrackerSummary(QTextCursor& cursor, const RunInfoDocument& doc,
                                      const std::string& group, const std::string& code) {
    const ReportFormats& f = report.formats();
    cursor.insertBlock(f.paragraph);
    cursor.insertText(QStringLiteral("Results Summary:"), f.heading);
    trackCaptureHistory(cursor, doc, group, code);
    layOut(cursor);
    cursor.insertBlock(f.paragraph);
    cursor.insertText(QStringLiteral("Interrogation Data Summary View:"), f.heading);
    trackInterrogationData(cursor, doc, code);
    layOut(cursor);
}

void TrackerPage::trackCaptureHistory(QTextCursor& cursor, const RunInfoDocument& doc,
                                      const std::string& group, const std::string& code) {
    const ReportFormats& f = report.formats();
    // The group's capture-history file in the output folder, keeping as many lines as the budget
    // allows.
    const LineMatches& history = grepFileLines(
        doc.outDir(), group + "." + suffix(ZandorSettings::DravoSuffix), code, budget.keep());
    long long count = history.matched;
    if (history.matched > 0) {
        const std::size_t shown = budget.take(history.matched, history.lines.size());
        writeShownCount(cursor, history.matched, shown);
        // One data row per matching line shown (a short code may match several tags); the
        // columns are those of the widest line.
        const CaptureHistoryTable rows = captureHistoryTable(
            doc,
            std::vector<std::string>(history.lines.begin(),
                                     history.lines.begin() + static_cast<std::ptrdiff_t>(shown)));
        if (!rows.rows.empty()) {
            QTextTable* table =
                cursor.insertTable(static_cast<int>(rows.rows.size()) + 1, rows.columns, f.table);
            report.formatTableRow(table, 0, f.headerCell, f.center);
            report.writeHeads(table, 0, latin1List(rows.labels));
            for (std::size_t r = 0; r < rows.rows.size(); ++r) {
                if (r > 0 && r % rowsPerPause == 0)
                    pause();
                for (std::size_t i = 0; i < rows.rows[r].size(); ++i)
                    table->cellAt(static_cast<int>(r) + 1, static_cast<int>(i))
                        .firstCursorPosition()
                        .insertText(latin1(rows.rows[r][i]), f.cell);
            }
            layOut(cursor);
        }
    } else {
        // When the capture histories have no match, the error flags are shown instead, and count
        // gathers their matches; if it is still zero, the no-match line follows.
        trackErrorFlags(cursor, doc, code, count);
    }
    // Moves past the table, if one was written, before the no-match line.
    cursor.movePosition(QTextCursor::End);
    if (count == 0)
        writeNoMatch(cursor, f.normal);
}

// A tag not in the capture histories: the flags that kept it out, per errors file.
void TrackerPage::trackErrorFlags(QTextCursor& cursor, const RunInfoDocument& doc,
                                  const std::string& code, long long& count) {
    const ReportFormats& f = report.formats();
    for (const std::string& run : doc.runNames()) {
        const std::string file = run + "." + suffix(ZandorSettings::ErrorSuffix);
        const LineMatches& errorLines = grepFileLines(doc.outDir(), file, code, budget.keep());
        // The count includes every matched line, even those the budget does not show.
        count += errorLines.matched;
        if (errorLines.matched == 0)
            continue;
        const std::size_t shown = writeFileLabel(cursor, file, errorLines);
        for (std::size_t r = 0; r < shown; ++r) {
            if (r > 0 && r % rowsPerPause == 0)
                pause();
            // Each shown error line can give several flag texts, each on its own indented line.
            for (const std::string& text : errorFlagTexts(errorLines.lines[r])) {
                cursor.insertBlock(f.indent);
                cursor.insertText(latin1(text), f.normal);
            }
        }
        // Checked after each errors file, so a group of many runs is laid out in slices.
        layOutWhenDue(cursor);
    }
}

void TrackerPage::trackInterrogationData(QTextCursor& cursor, const RunInfoDocument& doc,
                                         const std::string& code) {
    const ReportFormats& f = report.formats();
    const std::vector<RunRecord> runs = doc.runs();
    for (const RunRecord& run : runs) {
        cursor.insertBlock(f.paragraph);
        cursor.insertText(latin1(run.name) + ":", f.heading);
        trackRunRecordEvents(cursor, doc, run, code);
        layOutWhenDue(cursor);
    }
    if (runs.empty())
        writeNoMatch(cursor, f.normal);
}

void TrackerPage::trackRunRecordEvents(QTextCursor& cursor, const RunInfoDocument& doc,
                                       const RunRecord& run, const std::string& code) {
    const ReportFormats& f = report.formats();
    // Every matching line is an event; only those that the page can show are kept.
    ShownEvents events(budget.keep());
    long long matched = 0;
    for (const auto& [input, file] : trackerInputs(run)) {
        // Named copies of the bindings, for the visitor lambda to capture.
        const TrackerInput kind = input;
        const std::string& source = file;
        LineVisitor each;
        // When the budget keeps nothing, no visitor is set: lines are only counted, and no events
        // are built.
        if (budget.keep() > 0)
            each = [&](std::string_view line) { events.add(trackerEvent(kind, line, source)); };
        // The run's raw input files are in the data folder; every match counts toward `matched`,
        // whether or not it is kept.
        matched += grepFileLines(doc.dataDir(), source, code, budget.keep(), each).matched;
        // Pauses after every input file, whatever its size.
        pause();
    }
    if (matched == 0) {
        writeNoMatch(cursor, f.plain);
        return;
    }
    const std::vector<TrackerEvent> kept = events.take();
    const std::size_t shown = budget.take(matched, kept.size());
    // The text that follows the count line says how the shown events were chosen, or is just "."
    // when none are shown.
    writeShownCount(cursor, matched, shown,
                    shown == 0 ? QStringLiteral(".")
                               : QStringLiteral(": each site's first and last, then the "
                                                "earliest of the rest."));
    // With nothing to show, the count line is the whole section.
    if (shown == 0)
        return;
    cursor.insertBlock(f.paragraph);
    const std::vector<std::string> heads = trackerEventHeads();
    const int columns = static_cast<int>(heads.size());
    // One header row plus one row per shown event; the columns are those of trackerEventHeads.
    QTextTable* table = cursor.insertTable(static_cast<int>(shown) + 1, columns, f.table);
    report.formatTableRow(table, 0, f.headerCell, f.center);
    report.writeHeads(table, 0, latin1List(heads));
    for (std::size_t r = 0; r < shown; ++r) {
        if (r > 0 && r % rowsPerPause == 0)
            pause();
        // One cell is read per heading from trackerEventCells.
        const std::vector<std::string> cells = trackerEventCells(kept[r]);
        for (int column = 0; column < columns; ++column)
            table->cellAt(static_cast<int>(r) + 1, column)
                .firstCursorPosition()
                .insertText(latin1(cells[std::size_t(column)]));
    }
    cursor.movePosition(QTextCursor::End);
    layOut(cursor);
}

void TrackerPage::writeTrackerOutputFiles(QTextCursor& cursor, const RunInfoDocument& doc,
                                          const std::string& group, const std::string& code) {
    const ReportFormats& f = report.formats();
    const std::string dir = doc.outDir();
    cursor.insertBlock(f.paragraph);
    cursor.insertText(QStringLiteral("Capture History Output:"), f.heading);
    // The group's capture-history file comes first, on its own.
    writeMatchingLines(cursor, dir, group + "." + suffix(ZandorSettings::DravoSuffix), code);
    layOut(cursor);
    const std::vector<std::string> runNames = doc.runNames();
    // The output sections in the order they appear; each is looked up per run by its suffix.
    const std::pair<const char*, int> sections[] = {{"Sequence", ZandorSettings::SeqSuffix},
                                                    {"Error", ZandorSettings::ErrorSuffix},
                                                    {"Travel Time", ZandorSettings::TtSuffix},
                                                    {"Detection Date", ZandorSettings::DdSuffix}};
    for (const auto& [title, key] : sections) {
        cursor.insertBlock(f.paragraph);
        cursor.insertText(QString::fromLatin1(title) + " File(s)", f.heading);
        writeOutputFileMatches(cursor, dir, runNames, suffix(key), code);
        layOut(cursor);
    }
}

void TrackerPage::writeOutputFileMatches(QTextCursor& cursor, const std::string& dir,
                                         const std::vector<std::string>& runNames,
                                         const std::string& suffix, const std::string& code) {
    std::vector<std::string> files;
    for (const std::string& name : runNames)
        files.push_back(name + "." + suffix);
    // Uses writeInputFileMatches, so an empty run list gives a single no-match line.
    writeInputFileMatches(cursor, dir, files, code);
}

void TrackerPage::writeTrackerRawData(QTextCursor& cursor, const RunInfoDocument& doc,
                                      const std::string& code) {
    const ReportFormats& f = report.formats();
    const std::string dir = doc.dataDir();
    // The raw-data sections take their file lists from the run-info document and are searched in
    // the data folder.
    const std::pair<const char*, std::vector<std::string>> sections[] = {
        {"Observation", doc.obsFiles()},
        {"Tag", doc.tagFiles()},
        {"Recapture", doc.recapFiles()},
        {"Mortality", doc.mortFiles()}};
    for (const auto& [title, files] : sections) {
        cursor.insertBlock(f.paragraph);
        cursor.insertText(QString::fromLatin1(title) + " File(s)", f.heading);
        writeInputFileMatches(cursor, dir, files, code);
        layOut(cursor);
    }
}

void TrackerPage::writeInputFileMatches(QTextCursor& cursor, const std::string& dir,
                                        const std::vector<std::string>& files,
                                        const std::string& code) {
    // An empty file list gives one no-match line for the whole section.
    if (files.empty()) {
        writeNoMatch(cursor, report.formats().normal);
        return;
    }
    for (const std::string& file : files)
        writeMatchingLines(cursor, dir, file, code);
}

void TrackerPage::writeMatchingLines(QTextCursor& cursor, const std::string& dir,
                                     const std::string& file, const std::string& code) {
    const ReportFormats& f = report.formats();
    const LineMatches& found = grepFileLines(dir, file, code, budget.keep());
    // A file with no match gets the no-match line without the file's name.
    if (found.matched == 0) {
        writeNoMatch(cursor, f.normal);
    } else {
        const std::size_t shown = writeFileLabel(cursor, file, found);
        for (std::size_t i = 0; i < shown; ++i) {
            if (i > 0 && i % rowsPerPause == 0)
                pause();
            // The first line uses the indent format and the following lines use indentLine, all in
            // the fixed font.
            cursor.insertBlock(i == 0 ? f.indent : f.indentLine);
            cursor.insertText(latin1(found.lines[i]), f.fixed);
        }
    }
    // A section of thousands of files lets events through between them.
    layOutWhenDue(cursor);
}
