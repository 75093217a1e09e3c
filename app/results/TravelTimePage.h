#pragma once
// The travel-time page of the Results Manager (tab "travelTime"): the travel times between
// every pair of points of the river system for one run of the group, from its
// detection-date file, as tables of arithmetic and harmonic means and counts, and the CSV
// text that the Data menu exports. The run list chooses the run of a group of several.
// GUI thread; a page of the Results Manager's tab widget. The figures and texts come from
// results/ (TravelTimeMatrix, TravelTimeReport); the page lays them out, letting events
// through after each table.
#include "app/results/ResultsPage.h"

#include "results/TravelTimeReport.h"

#include <memory>
#include <string>
#include <vector>

class QTextCursor;
namespace Ui {
class TravelTimePage;
}

class TravelTimePage : public ResultsPage {
    Q_OBJECT

public:
    TravelTimePage(ResultsManagerImpl& frame, const ReportWriter& report, BuildScheduler& builds);
    ~TravelTimePage() override;

    void updatePage() override;
    QTextEdit* view() const override;
    bool savesReport() const override { return true; }

    // The text that "Export travel time data (CSV)" saves, from the last build.
    QString csvText() const;

    void insertTravelTimeReport(QTextCursor& cursor, const std::vector<std::string>& names,
                                const TravelTimeMatrix& matrix, const QString& run);
    void insertTravelTimeTable(QTextCursor& cursor, const std::vector<std::string>& names,
                               const TravelTimeMatrix& matrix, TravelTimeStatistic statistic);
    // Rebuilds a stale page, then saves the CSV text; during a build, once it has ended.
    void doTTData();

public slots:
    // A run chosen in the list rebuilds the page for it; an empty run (the dispatch)
    // rebuilds a stale page for the first run, refilling the list.
    void updateTtPage(const QString& run);

private:
    void buildTravelTimePage(const QString& run);
    void saveTravelTimeCsv();

    std::unique_ptr<Ui::TravelTimePage> ui;
    std::string csv; // the export text, Latin-1
};
