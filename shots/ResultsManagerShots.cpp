// The Results Manager on the example study's outputs: the summary, data, errors and
// tracker pages (the tracker on the first tag of the capture-history file, details on).
#include "shots/ShotRegistry.h"

#include "app/results/ResultsManagerImpl.h"
#include "engine/ZDData.h"

#include <QFile>
#include <QScrollBar>
#include <QTextEdit>
#include <QUrl>

namespace {
// The first tag id that opens a line of the group's capture-history file.
QString firstTag(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    while (!file.atEnd()) {
        const QString first = QString::fromLatin1(file.readLine()).simplified().section(' ', 0, 0);
        if (isTagId(first.toLatin1().toStdString()))
            return first;
    }
    return QString();
}
} // namespace

ZANDOR_SHOTS(ResultsManager) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.resize(900, 700);
    window.setGroup(QStringLiteral("spring11"));
    window.show();
    shots.save(&window, "results-summary");

    const std::pair<const char*, const char*> pages[] = {{"data", "results-data"},
                                                         {"errors", "results-errors"}};
    for (const auto& [page, name] : pages) {
        window.tabWidget->setCurrentWidget(window.tabWidget->findChild<QWidget*>(page));
        shots.save(&window, name);
    }

    window.tabWidget->setCurrentWidget(window.tabWidget->findChild<QWidget*>("tracker"));
    window.pitComboBox->setEditText(firstTag(shots.studyPath("output/spring11.ch")));
    window.trackerDetailCheckBox->setChecked(true); // tracks the code, with the details
    shots.save(&window, "results-tracker");
    window.trackerTextEdit->verticalScrollBar()->setValue(
        window.trackerTextEdit->verticalScrollBar()->maximum() / 2);
    shots.save(&window, "results-tracker-details");

    window.tabWidget->setCurrentWidget(window.tabWidget->findChild<QWidget*>("summary"));
    window.summaryTextBrowser->anchorClicked(QUrl(QStringLiteral("spring11.err")));
    shots.save(&window, "results-summary-file");
}
