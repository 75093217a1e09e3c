/*
 * Shared plumbing for a results page: it reaches frame (ResultsManagerImpl) for its group and
 * status bar, and waits on or paces its builds through the scheduler builds. Page text reads
 * chunked tables as one table, and the run box is refilled from the group's run-info.
 */
#include "app/results/ResultsPage.h"

#include "app/common/Latin1.h"
#include "app/results/BuildScheduler.h"
#include "app/results/ChunkedTable.h"
#include "app/results/ResultsManagerImpl.h"
#include "engine/RunInfoDocument.h"
#include "results/GroupFiles.h"

#include <QComboBox>
#include <QStatusBar>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>

#include <string>
#include <utility>
#include <vector>

ResultsPage::ResultsPage(ResultsManagerImpl& frame, const ReportWriter& report,
                         BuildScheduler& builds)
    : frame(frame), report(report), builds(builds) {}

QString ResultsPage::text() const {
    // A table written in chunks reads as the one table.
    return ChunkedTable::plainText(*view()->document());
}

void ResultsPage::whenBuilt(std::function<void()> then) {
    builds.whenIdle(this, std::move(then));
}

BuildSteps ResultsPage::buildSteps(std::function<bool()> held) const {
    const bool shown = isVisible();
    // Steps stop while a request for this page waits. Otherwise they go on while the page is
    // visible, was hidden when they were made, or held() allows.
    return BuildSteps([this, shown, held = std::move(held)] {
        if (builds.waiting(this))
            return false;
        return !shown || isVisible() || (held && held());
    });
}

QString ResultsPage::group() const {
    return frame.currentGroup();
}

void ResultsPage::showStatus(const QString& message, int timeoutMs) const {
    frame.statusBar()->showMessage(message, timeoutMs);
}

void ResultsPage::clearStatus() const {
    frame.statusBar()->clearMessage();
}

QString ResultsPage::refillRunList(QComboBox* runs) const {
    const QString group = this->group();
    RunInfoDocument doc;
    std::vector<std::string> names;
    if (doc.load(groupText(group)))
        names = doc.runNames();
    // All at once: a combined group may hold thousands of runs.
    QStringList items;
    // With no runs, the group itself is the one item, so item 0 always exists.
    if (names.empty())
        items.append(group);
    for (const std::string& name : names)
        items.append(latin1(name));
    runs->clear();
    runs->addItems(items);
    runs->setEnabled(runs->count() > 1);
    return runs->itemText(0);
}
