// The Results Manager's statistics pages on the example study's outputs: the travel times
// of its one run (from its detection-date file) and the Cormack-Jolly-Seber estimates, as
// separate tables and as one table, and at the window's opening size.
#include "shots/ShotRegistry.h"

#include "app/results/ResultsManagerImpl.h"

#include <QCheckBox>
#include <QTabWidget>

ZANDOR_SHOTS(ResultsStats) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.resize(900, 700);
    window.setGroup(QStringLiteral("spring11"));
    window.show();

    auto* tabs = window.findChild<QTabWidget*>("tabWidget");
    tabs->setCurrentWidget(tabs->findChild<QWidget*>("travelTime"));
    shots.save(&window, "results-travel-time");

    tabs->setCurrentWidget(tabs->findChild<QWidget*>("cjs"));
    shots.save(&window, "results-cjs");
    auto* oneTable = window.findChild<QCheckBox*>("oneTableCjsCB");
    oneTable->setChecked(true);
    shots.save(&window, "results-cjs-one-table");
    oneTable->setChecked(false);

    // At the size the window opens with, where the page must still be read in full.
    window.resize(663, 558);
    shots.save(&window, "results-cjs-opening-size");
    oneTable->setChecked(true);
    shots.save(&window, "results-cjs-one-table-opening-size");
    oneTable->setChecked(false);
}
