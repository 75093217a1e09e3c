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
#include "engine/ZDData.h"
#include "engine/ZDErrors.h"

#include <QApplication>
#include <QStatusBar>
#include <QTextTable>

#include <sstream>

namespace {
std::string suffix(int key) {
    return ZandorSettings::instance().getString(key);
}

// A file of the run-info's folders, as the file system names it.
std::string pathIn(const std::string& dir, const std::string& file) {
    return nativeFileName(dir + "/" + file);
}

std::string printedDate(double date) {
    std::ostringstream out;
    out << DateTime(date);
    return out.str();
}

void letEventsThrough() {
    QApplication::processEvents();
}
} // namespace

void ResultsManagerImpl::trackPitCode() {
    // The page lets events through while it searches: a second request (Go pressed again,
    // the details switched) waits for this one and then builds the page afresh.
    if (trackerRunning) {
        trackerAgain = true;
        return;
    }
    trackerRunning = true;
    do {
        trackerAgain = false;
        buildTrackerPage();
    } while (trackerAgain);
    trackerRunning = false;
}

void ResultsManagerImpl::buildTrackerPage() {
    const QString text = pitComboBox->currentText().simplified();
    const std::string code = text.toLatin1().toStdString();
    if (!isTagId(code)) {
        Prompts::critical(this, QStringLiteral("Zandor"),
                          QStringLiteral("Input is not a valid PIT-Tag"));
        return;
    }
    if (pitComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        if (pitComboBox->count() >= pitComboBox->maxCount())
            pitComboBox->removeItem(pitComboBox->count() - 1);
        pitComboBox->insertItem(0, text);
        pitComboBox->setCurrentIndex(0);
    }
    statusBar()->showMessage("Tracking PIT code \"" + text + "\"...");
    QTextCursor cursor = resetTextEdit(trackerTextEdit);
    trackerSearch.clear();

    const QString group = groupCombo->currentText();
    RunInfoDocument doc;
    if (group.isEmpty()) {
        cursor.insertText(QStringLiteral("No group selected."), boldFormat);
    } else if (!doc.load(groupText(group))) {
        cursor.insertText(QStringLiteral("Can't find run configuration information."), boldFormat);
    } else {
        const std::string groupName = groupText(group);
        cursor.beginEditBlock();
        cursor.insertText("Summary Report for " + text, titleFormat);
        writeTrackerSummary(cursor, doc, groupName, code);
        cursor.endEditBlock();
        if (trackerDetailCheckBox->isChecked()) {
            cursor.beginEditBlock();
            cursor.insertBlock(sectionBlockFormat);
            cursor.insertText("Output for " + text, titleFormat);
            writeTrackerOutputFiles(cursor, doc, groupName, code);
            cursor.endEditBlock();
            cursor.beginEditBlock();
            cursor.insertBlock(sectionBlockFormat);
            cursor.insertText("Raw Data for " + text, titleFormat);
            writeTrackerRawData(cursor, doc, code);
            cursor.endEditBlock();
        }
    }
    trackerSearch.clear();
    statusBar()->showMessage(QStringLiteral("done."), 5000);
}

void ResultsManagerImpl::onTrackerDetailChecked(int state) {
    ZDSystemSettings::instance().setValue(ZDSystemSettings::ShowTrackerDetails,
                                          state == Qt::Checked);
    trackPitCode();
}

std::vector<std::string> ResultsManagerImpl::grepFileLines(const std::string& dir,
                                                           const std::string& file,
                                                           const std::string& code) {
    return trackerSearch.lines(pathIn(dir, file), code);
}

void ResultsManagerImpl::writeTrackerSummary(QTextCursor& cursor, const RunInfoDocument& doc,
                                             const std::string& group, const std::string& code) {
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText(QStringLiteral("Results Summary:"), headingFormat);
    trackCaptureHistory(cursor, doc, group, code);
    letEventsThrough();
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText(QStringLiteral("Interrogation Data Summary View:"), headingFormat);
    trackInterrogationData(cursor, doc, code);
    letEventsThrough();
}

void ResultsManagerImpl::trackCaptureHistory(QTextCursor& cursor, const RunInfoDocument& doc,
                                             const std::string& group, const std::string& code) {
    const std::string dir = doc.outDir();
    const std::vector<std::string> lines =
        grepFileLines(dir, group + "." + suffix(ZandorSettings::DravoSuffix), code);
    std::size_t count = lines.size();
    if (!lines.empty()) {
        // One data row per matching line (a short code may match several tags); the
        // columns are those of the widest line.
        std::vector<std::vector<std::string>> rows;
        int columns = 0;
        for (const std::string& line : lines) {
            rows.push_back(tokenize(line, " \t\r\n"));
            columns = std::max(columns, static_cast<int>(rows.back().size()));
        }
        columns = std::max(columns, 1);
        QTextTable* table =
            cursor.insertTable(static_cast<int>(rows.size()) + 1, columns, tableFormat);
        formatTableRow(table, 0, headerCellFormat, centerBlockFormat);
        const std::vector<std::string> labels = captureHistoryLabels(doc, columns);
        for (std::size_t i = 0; i < labels.size(); ++i)
            table->cellAt(0, static_cast<int>(i))
                .firstCursorPosition()
                .insertText(latin1(labels[i]), headerCellFormat);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (std::size_t i = 0; i < rows[r].size(); ++i)
                table->cellAt(static_cast<int>(r) + 1, static_cast<int>(i))
                    .firstCursorPosition()
                    .insertText(latin1(rows[r][i]), cellFormat);
    } else {
        for (const std::string& run : doc.runNames()) {
            const std::string file = run + "." + suffix(ZandorSettings::ErrorSuffix);
            const std::vector<std::string> errorLines = grepFileLines(dir, file, code);
            count += errorLines.size();
            if (errorLines.empty())
                continue;
            cursor.insertBlock(paragraphBlockFormat);
            cursor.insertText(latin1(file) + ":", labelFormat);
            for (const std::string& line : errorLines) {
                ZDErrors record;
                std::istringstream in(line);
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
    cursor.movePosition(QTextCursor::End);
    if (count == 0) {
        cursor.insertBlock(indentBlockFormat);
        cursor.insertText(QStringLiteral("No matching data found."), normalFormat);
    }
}

void ResultsManagerImpl::trackInterrogationData(QTextCursor& cursor, const RunInfoDocument& doc,
                                                const std::string& code) {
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
    const std::string dir = doc.dataDir();
    const std::pair<TrackerInput, const std::string*> inputs[] = {
        {TrackerInput::Tagging, &run.tagFile},
        {TrackerInput::Interrogation, &run.obsFile},
        {TrackerInput::Recapture, &run.recapFile},
        {TrackerInput::Mortality, &run.mortFile}};
    std::vector<TrackerEvent> events;
    for (const auto& [input, file] : inputs) {
        if (*file == "none")
            continue;
        const std::vector<TrackerEvent> found =
            trackerEvents(input, grepFileLines(dir, *file, code), *file);
        events.insert(events.end(), found.begin(), found.end());
        letEventsThrough();
    }
    if (events.empty()) {
        cursor.insertBlock(indentBlockFormat);
        cursor.insertText(QStringLiteral("No matching data found."), plainFormat);
        return;
    }
    sortTrackerEvents(events);
    cursor.insertBlock(paragraphBlockFormat);
    QTextTable* table = cursor.insertTable(static_cast<int>(events.size()) + 1, 6, tableFormat);
    formatTableRow(table, 0, headerCellFormat, centerBlockFormat);
    const char* heads[] = {"Site", "Obs Date", "Outcome", "Detector", "Coil", "Source"};
    for (int column = 0; column < 6; ++column)
        table->cellAt(0, column).firstCursorPosition().insertText(
            QString::fromLatin1(heads[column]), headerCellFormat);
    for (std::size_t r = 0; r < events.size(); ++r) {
        const TrackerEvent& event = events[r];
        const std::string cells[] = {event.site,    printedDate(event.date),
                                     event.outcome, event.detector,
                                     event.coil,    event.source};
        for (int column = 0; column < 6; ++column)
            table->cellAt(static_cast<int>(r) + 1, column)
                .firstCursorPosition()
                .insertText(latin1(cells[column]));
    }
    cursor.movePosition(QTextCursor::End);
}

void ResultsManagerImpl::writeTrackerOutputFiles(QTextCursor& cursor, const RunInfoDocument& doc,
                                                 const std::string& group,
                                                 const std::string& code) {
    const std::string dir = doc.outDir();
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText(QStringLiteral("Capture History Output:"), headingFormat);
    writeMatchingLines(cursor, dir, group + "." + suffix(ZandorSettings::DravoSuffix), code);
    letEventsThrough();
    const std::vector<std::string> runNames = doc.runNames();
    const std::pair<const char*, int> sections[] = {{"Sequence", ZandorSettings::SeqSuffix},
                                                    {"Error", ZandorSettings::ErrorSuffix},
                                                    {"Travel Time", ZandorSettings::TtSuffix},
                                                    {"Detection Date", ZandorSettings::DdSuffix}};
    for (const auto& [title, key] : sections) {
        cursor.insertBlock(paragraphBlockFormat);
        cursor.insertText(QString::fromLatin1(title) + " File(s)", headingFormat);
        writeOutputFileMatches(cursor, dir, runNames, suffix(key), code);
        letEventsThrough();
    }
}

void ResultsManagerImpl::writeOutputFileMatches(QTextCursor& cursor, const std::string& dir,
                                                const std::vector<std::string>& runNames,
                                                const std::string& suffix,
                                                const std::string& code) {
    std::vector<std::string> files;
    for (const std::string& name : runNames)
        files.push_back(name + "." + suffix);
    writeInputFileMatches(cursor, dir, files, code);
}

void ResultsManagerImpl::writeTrackerRawData(QTextCursor& cursor, const RunInfoDocument& doc,
                                             const std::string& code) {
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
        letEventsThrough();
    }
}

void ResultsManagerImpl::writeInputFileMatches(QTextCursor& cursor, const std::string& dir,
                                               const std::vector<std::string>& files,
                                               const std::string& code) {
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
    const std::vector<std::string> lines = grepFileLines(dir, file, code);
    if (lines.empty()) {
        cursor.insertBlock(indentBlockFormat);
        cursor.insertText(QStringLiteral("No matching data found."), normalFormat);
        return;
    }
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText(latin1(file) + ":", labelFormat);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        cursor.insertBlock(i == 0 ? indentBlockFormat : indentLineBlockFormat);
        cursor.insertText(latin1(lines[i]), fixedFormat);
    }
}
