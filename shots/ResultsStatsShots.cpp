// The Results Manager's statistics pages on the example study's outputs: the travel times
// of its one run (from its detection-date file) and the Cormack-Jolly-Seber estimates, as
// separate tables and as one table.
#include "shots/ShotRegistry.h"

#include "app/results/ResultsManagerImpl.h"

ZANDOR_SHOTS(ResultsStats) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.resize(900, 700);
    window.setGroup(QStringLiteral("spring11"));
    window.show();

    window.tabWidget->setCurrentWidget(window.travelTime);
    shots.save(&window, "results-travel-time");

    window.tabWidget->setCurrentWidget(window.cjs);
    shots.save(&window, "results-cjs");
    window.oneTableCjsCB->setChecked(true);
    shots.save(&window, "results-cjs-one-table");
    window.oneTableCjsCB->setChecked(false);
}
