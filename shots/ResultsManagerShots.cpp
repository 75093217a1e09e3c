// The Results Manager on the example study's outputs: the summary, data, errors and
// tracker pages (the tracker on the first tag of the capture-history file, details on, and
// once more when the group's files have changed since).
#include "shots/ShotRegistry.h"

#include "app/results/ResultsManagerImpl.h"
#include "engine/ZDData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBrowser>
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

    auto* tabs = window.findChild<QTabWidget*>("tabWidget");
    auto showPage = [&](const char* page) {
        tabs->setCurrentWidget(tabs->findChild<QWidget*>(QLatin1String(page)));
    };
    const std::pair<const char*, const char*> pages[] = {{"data", "results-data"},
                                                         {"errors", "results-errors"}};
    for (const auto& [page, name] : pages) {
        showPage(page);
        shots.save(&window, name);
    }

    showPage("tracker");
    window.findChild<QComboBox*>("pitComboBox")
        ->setEditText(firstTag(shots.studyPath("output/spring11.ch")));
    // Tracks the code, with the details.
    window.findChild<QCheckBox*>("trackerDetailCheckBox")->setChecked(true);
    shots.save(&window, "results-tracker");
    QScrollBar* scroll = window.findChild<QTextEdit*>("trackerTextEdit")->verticalScrollBar();
    scroll->setValue(scroll->maximum() / 2);
    shots.save(&window, "results-tracker-details");

    // The group's capture histories written again since the search: the page says so.
    scroll->setValue(0);
    QFile history(shots.studyPath("output/spring11.ch"));
    if (history.open(QIODevice::ReadWrite))
        history.setFileTime(QDateTime::currentDateTime().addSecs(60),
                            QFileDevice::FileModificationTime);
    history.close();
    window.setStale(true);
    shots.save(&window, "results-tracker-out-of-date");

    showPage("summary");
    window.findChild<QTextBrowser*>("summaryTextBrowser")
        ->anchorClicked(QUrl(QStringLiteral("spring11.err")));
    shots.save(&window, "results-summary-file");
}
