// The travel-time page: the travel times between every pair of points of the river system
// (the release and the history sites) of one run of the group, from its detection-date
// file, as tables of arithmetic and harmonic means and counts, and the CSV text that the
// Data menu exports.
#include "app/results/ResultsManagerImpl.h"

#include "app/common/Latin1.h"

#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/ZandorSettings.h"
#include "engine/RunInfoDocument.h"
#include "engine/RunProcessor.h"
#include "results/CsvField.h"
#include "results/TravelTimeStatistics.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <QTextEdit>
#include <QTextLength>
#include <QTextTable>

#include <fstream>

namespace {

enum Statistic { ArithmeticMean = 0, HarmonicMean = 1, Count = 2 };

} // namespace

void ResultsManagerImpl::updateTtPage(const QString& run) {
    if (!run.isEmpty())
        travelTimeStale = true;
    // The build lets events through after each table; a run chosen, an export or a page
    // dispatch meanwhile waits for it to end, so that the page and its export text always
    // hold one run.
    if (ttBuildRunning) {
        ttRebuildPending = true;
        ttPendingRun = run;
        return;
    }
    ttBuildRunning = true;
    QString next = run;
    for (bool again = true; again;) {
        buildTravelTimePage(next);
        again = ttRebuildPending;
        next = ttPendingRun;
        ttRebuildPending = false;
        ttPendingRun.clear();
    }
    ttBuildRunning = false;
    if (ttExportPending) {
        ttExportPending = false;
        saveTravelTimeCsv();
    }
}

void ResultsManagerImpl::buildTravelTimePage(const QString& run) {
    if (!travelTimeStale)
        return;
    // Cleared first: a request that arrives while the build lets events through marks the
    // page again, and the build that follows it then does not find it fresh.
    travelTimeStale = false;
    QTextCursor cursor = resetTextEdit(ttTextEdit);
    ttCsvText->clear();
    QTextCursor csv(ttCsvText->document());
    auto writeBoth = [&](const QString& text) {
        cursor.insertText(text, boldFormat);
        csv.insertText(text, boldFormat);
    };

    const QString group = groupCombo->currentText();
    if (group.isEmpty()) {
        writeBoth(QStringLiteral("No group selected."));
        statusBar()->clearMessage();
        return;
    }
    std::vector<std::string> runs;
    RunInfoDocument& info = RunInfoDocument::instance();
    if (info.load(groupText(group)))
        runs = info.runNames();
    if (runs.empty())
        runs.push_back(groupText(group));
    QString shown = run;
    if (run.isEmpty()) {
        ttRunCombo->clear();
        for (const std::string& name : runs)
            ttRunCombo->addItem(latin1(name));
        ttRunCombo->setEnabled(runs.size() > 1);
        shown = latin1(runs.front());
    }
    statusBar()->showMessage("Loading travel time data for run \"" + shown + "\"...");
    const std::string path = groupFilePath(shown, ZandorSettings::DdSuffix);
    std::ifstream in;
    if (path.empty() || !openInputFile(in, nativeFileName(path))) {
        writeBoth(QStringLiteral("No travel time results found."));
        travelTimeStale = true;
        return;
    }
    TravelTimeMatrix matrix;
    const TravelTimeMatrix::Outcome outcome = matrix.read(in);
    in.close();
    if (outcome != TravelTimeMatrix::Outcome::Read) {
        // Statistics of the fish before a read error would pass for those of the run, on the
        // page and in the export; the page tries again at its next update.
        writeBoth(outcome == TravelTimeMatrix::Outcome::NoHeader
                      ? QStringLiteral("No header found in travel time data file.")
                      : latin1(readFailureText(path, static_cast<int>(matrix.failedLine()))));
        travelTimeStale = true;
        return;
    }
    insertTravelTimeReport(cursor, matrix.names(), matrix, shown);
    writeTravelTimeCsv(csv, matrix.names(), matrix, shown);
    statusBar()->clearMessage();
}

void ResultsManagerImpl::insertTravelTimeReport(QTextCursor& cursor,
                                                const std::vector<std::string>& names,
                                                const TravelTimeMatrix& matrix,
                                                const QString& run) {
    cursor.insertText("Travel Time Estimates (days) for \"" + run + "\"", titleFormat);
    const struct {
        const char* heading;
        Statistic statistic;
    } sections[] = {
        {"Arithmetic means (with Standard Errors):", ArithmeticMean},
        {"Harmonic means (with Standard Errors):", HarmonicMean},
        {"Counts:", Count},
    };
    for (const auto& section : sections) {
        cursor.beginEditBlock();
        cursor.insertBlock(sectionBlockFormat);
        cursor.insertText(QLatin1String(section.heading), headingFormat);
        cursor.insertBlock(paragraphBlockFormat);
        insertTravelTimeTable(cursor, names, matrix, section.statistic);
        cursor.movePosition(QTextCursor::End);
        cursor.endEditBlock();
        QCoreApplication::processEvents();
    }
}

void ResultsManagerImpl::insertTravelTimeTable(QTextCursor& cursor,
                                               const std::vector<std::string>& names,
                                               const TravelTimeMatrix& matrix, int statistic) {
    const int n = static_cast<int>(names.size());
    QTextTableFormat format = tableFormat;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 95));
    QTextTable* table = cursor.insertTable(n, n, format);
    // Destinations across the top, origins down the side.
    for (int i = 0; i < n; ++i) {
        QTextTableCell top = table->cellAt(0, i);
        top.setFormat(headerCellFormat);
        if (i > 0)
            top.firstCursorPosition().insertText(latin1(names[std::size_t(i)]), headerCellFormat);
    }
    for (int j = 1; j < n; ++j) {
        QTextTableCell side = table->cellAt(j, 0);
        side.setFormat(headerCellFormat);
        side.firstCursorPosition().insertText(latin1(names[std::size_t(j - 1)]), headerCellFormat);
    }
    for (int j = 1; j < n; ++j) {
        for (int i = 1; i < n; ++i) {
            QTextCursor cell = table->cellAt(j, i).firstCursorPosition();
            if (i < j) {
                cell.setBlockFormat(centerBlockFormat);
                cell.insertText(QStringLiteral("--"), normalFormat);
                continue;
            }
            const TravelTimeSums& times = matrix.cell(j - 1, i);
            QString text;
            if (statistic == Count)
                text = QString::number(times.count());
            else if (times.count() == 0)
                text = QStringLiteral("NA");
            else if (statistic == ArithmeticMean)
                text = formatNumber(times.arithmeticMean(), ttDecimals) + " (" +
                       formatNumber(times.arithmeticMeanError(), ttDecimals) + ")";
            else
                text = formatNumber(times.harmonicMean(), ttDecimals) + " (" +
                       formatNumber(times.harmonicMeanError(), ttDecimals) + ")";
            cell.setBlockFormat(rightBlockFormat);
            cell.insertText(text, normalFormat);
        }
    }
}

void ResultsManagerImpl::writeTravelTimeCsv(QTextCursor& cursor,
                                            const std::vector<std::string>& names,
                                            const TravelTimeMatrix& matrix, const QString&) {
    const int digits = 15;
    QString text = QStringLiteral("site 1, site 2, arithmetic mean, arithmetic mean se, harmonic "
                                  "mean, harmonic mean se, count\n");
    const int n = static_cast<int>(names.size());
    for (int a = 0; a + 1 < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            const TravelTimeSums& times = matrix.cell(a, b);
            text += latin1(csvField(names[std::size_t(a)])) + "," +
                    latin1(csvField(names[std::size_t(b)])) + ",";
            if (times.count() == 0) {
                text += QStringLiteral("NA,NA,NA,NA,0\n");
                continue;
            }
            text += formatNumber(times.arithmeticMean(), digits) + "," +
                    formatNumber(times.arithmeticMeanError(), digits) + "," +
                    formatNumber(times.harmonicMean(), digits) + "," +
                    formatNumber(times.harmonicMeanError(), digits) + "," +
                    QString::number(times.count()) + "\n";
        }
    }
    cursor.insertText(text, normalFormat);
}

void ResultsManagerImpl::doTTData() {
    if (ttBuildRunning) {
        // Saved when the build in progress has ended.
        ttExportPending = true;
        return;
    }
    updateTtPage(QString());
    saveTravelTimeCsv();
}

void ResultsManagerImpl::saveTravelTimeCsv() {
    saveTextAs(groupCombo->currentText() + "_tt_data.csv", ttCsvText->toPlainText(),
               QStringLiteral("CSV (*.csv)"));
}
