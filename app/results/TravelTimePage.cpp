/*
 * Builds the travel-time page for one run of the group: the run's detection-date file is read into
 * a TravelTimeMatrix, then laid out as three tables (arithmetic means, harmonic means, counts)
 * while the same figures become the CSV text that the Data menu exports. Every build goes through
 * the BuildScheduler, and the stale flag decides whether a requested build does any work. A chosen
 * run forces a build; the dispatch only rebuilds a page already marked stale. doTTData saves the
 * CSV only after the builds in progress or queued have ended, so the saved text matches the page.
 */
#include "app/results/TravelTimePage.h"

#include "ui_TravelTimePage.h"

#include "app/common/Latin1.h"
#include "app/results/BuildScheduler.h"
#include "app/results/ReportWriter.h"
#include "app/results/ResultsManagerImpl.h"
#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/ZandorSettings.h"
#include "engine/RunProcessor.h"
#include "results/GroupFiles.h"

#include <QCoreApplication>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLength>
#include <QTextTable>

#include <fstream>

namespace {
// Decimals of the travel-time tables.
constexpr int ttDecimals = 3;
} // namespace

TravelTimePage::TravelTimePage(ResultsManagerImpl& frame, const ReportWriter& report,
                               BuildScheduler& builds)
    : ResultsPage(frame, report, builds), ui(std::make_unique<Ui::TravelTimePage>()) {
    ui->setupUi(this);
    ui->ttTextEdit->setLineWrapMode(QTextEdit::NoWrap);
    ui->ttTextEdit->document()->rootFrame()->setFrameFormat(report.formats().pageFrame);
    // textActivated passes the run's name, so choosing a run goes straight to updateTtPage with a
    // non-empty run.
    connect(ui->ttRunCombo, &QComboBox::textActivated, this, &TravelTimePage::updateTtPage);
}

TravelTimePage::~TravelTimePage() = default;

QTextEdit* TravelTimePage::view() const {
    return ui->ttTextEdit;
}

QString TravelTimePage::csvText() const {
    return latin1(csv);
}

void TravelTimePage::updatePage() {
    updateTtPage(QString());
}

void TravelTimePage::updateTtPage(const QString& run) {
    // A chosen run marks the page stale so the build below always runs for it; an empty run leaves
    // the flag as it is, and the build then does nothing on a fresh page.
    if (!run.isEmpty())
        setStale(true);
    // The build lets events through after each table: a run chosen or a dispatch meanwhile
    // waits for it to end, so that the page and its export text always hold one run.
    builds.request(this, [this, run] { buildTravelTimePage(run); });
}

void TravelTimePage::buildTravelTimePage(const QString& run) {
    if (!isStale())
        return;
    // Cleared first: a request that arrives while the build lets events through marks the
    // page again, and the build that follows it then does not find it fresh.
    setStale(false);
    const ReportFormats& f = report.formats();
    QTextCursor cursor = report.resetTextEdit(ui->ttTextEdit);
    csv.clear();
    // Each message replaces the export text rather than adding to it, so a failed build exports
    // only that message and never the figures of an earlier run.
    auto writeBoth = [&](const QString& text) {
        cursor.insertText(text, f.bold);
        csv = text.toLatin1().toStdString();
    };

    const QString group = this->group();
    if (group.isEmpty()) {
        writeBoth(QStringLiteral("No group selected."));
        clearStatus();
        return;
    }
    // With no run given, the list is refilled and the run it returns is used, so the dispatch
    // shows the run the list now starts with.
    const QString shown = run.isEmpty() ? refillRunList(ui->ttRunCombo) : run;
    showStatus("Loading travel time data for run \"" + shown + "\"...");
    const std::string path = groupFilePath(shown, ZandorSettings::DdSuffix);
    std::ifstream in;
    // A missing path or a file that cannot be opened leaves the page stale, so the next update
    // tries again instead of keeping this message.
    if (path.empty() || !openInputFile(in, nativeFileName(path))) {
        writeBoth(QStringLiteral("No travel time results found."));
        setStale(true);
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
        setStale(true);
        return;
    }
    // The names come from the same matrix as the figures, so the tables and the CSV text below
    // always describe the same points.
    insertTravelTimeReport(cursor, matrix.names(), matrix, shown);
    csv = writeTravelTimeCsv(matrix);
    clearStatus();
}

void TravelTimePage::insertTravelTimeReport(QTextCursor& cursor,
                                            const std::vector<std::string>& names,
                                            const TravelTimeMatrix& matrix, const QString& run) {
    const ReportFormats& f = report.formats();
    cursor.insertText("Travel Time Estimates (days) for \"" + run + "\"", f.title);
    const struct {
        const char* heading;
        TravelTimeStatistic statistic;
    } sections[] = {
        {"Arithmetic means (with Standard Errors):", TravelTimeStatistic::ArithmeticMean},
        {"Harmonic means (with Standard Errors):", TravelTimeStatistic::HarmonicMean},
        {"Counts:", TravelTimeStatistic::Count},
    };
    for (const auto& section : sections) {
        cursor.beginEditBlock();
        cursor.insertBlock(f.section);
        cursor.insertText(QLatin1String(section.heading), f.heading);
        cursor.insertBlock(f.paragraph);
        insertTravelTimeTable(cursor, names, matrix, section.statistic);
        cursor.movePosition(QTextCursor::End);
        cursor.endEditBlock();
        // Each table is closed in its own edit block before events run, so the view never lays out
        // a half-filled table.
        QCoreApplication::processEvents();
    }
}

void TravelTimePage::insertTravelTimeTable(QTextCursor& cursor,
                                           const std::vector<std::string>& names,
                                           const TravelTimeMatrix& matrix,
                                           TravelTimeStatistic statistic) {
    const ReportFormats& f = report.formats();
    const int n = static_cast<int>(names.size());
    QTextTableFormat format = f.table;
    format.setWidth(QTextLength(QTextLength::PercentageLength, 95));
    // An n by n table keeps row 0 and column 0 for the names, so n names fill n-1 rows and n-1
    // columns.
    QTextTable* table = cursor.insertTable(n, n, format);
    // Destinations across the top, origins down the side.
    for (int i = 0; i < n; ++i) {
        QTextTableCell top = table->cellAt(0, i);
        top.setFormat(f.headerCell);
        if (i > 0)
            top.firstCursorPosition().insertText(latin1(names[std::size_t(i)]), f.headerCell);
    }
    for (int j = 1; j < n; ++j) {
        QTextTableCell side = table->cellAt(j, 0);
        side.setFormat(f.headerCell);
        side.firstCursorPosition().insertText(latin1(names[std::size_t(j - 1)]), f.headerCell);
    }
    // Cell (j, i) shows matrix cell (j-1, i). With names A, B, C, row 1 (A) holds A→B and A→C, and
    // row 2 (B) holds "--" and then B→C.
    for (int j = 1; j < n; ++j) {
        for (int i = 1; i < n; ++i) {
            QTextCursor cell = table->cellAt(j, i).firstCursorPosition();
            if (i < j) {
                cell.setBlockFormat(f.center);
                cell.insertText(QStringLiteral("--"), f.normal);
                continue;
            }
            cell.setBlockFormat(f.right);
            cell.insertText(latin1(travelTimeCell(matrix.cell(j - 1, i), statistic, ttDecimals)),
                            f.normal);
        }
    }
}

void TravelTimePage::doTTData() {
    // Saved when the build in progress, and any that waits for it, has ended.
    if (!builds.running(this))
        updateTtPage(QString());
    // The save is queued behind any build requested just above, so it writes the CSV text of that
    // finished build.
    builds.whenIdle(this, [this] { saveTravelTimeCsv(); });
}

void TravelTimePage::saveTravelTimeCsv() {
    // The suggested file name is the group followed by "_tt_data.csv".
    frame.saveTextAs(group() + "_tt_data.csv", csvText(), QStringLiteral("CSV (*.csv)"));
}
