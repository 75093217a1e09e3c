#include "app/results/ResultsPage.h"

#include "app/common/Latin1.h"
#include "app/results/ResultsManagerImpl.h"
#include "engine/RunInfoDocument.h"
#include "results/GroupFiles.h"

#include <QComboBox>
#include <QStatusBar>
#include <QTextEdit>

#include <string>
#include <vector>

ResultsPage::ResultsPage(ResultsManagerImpl& frame, const ReportWriter& report,
                         BuildScheduler& builds)
    : frame(frame), report(report), builds(builds) {}

QString ResultsPage::text() const {
    return view()->toPlainText();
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
    runs->clear();
    if (names.empty())
        runs->addItem(group);
    for (const std::string& name : names)
        runs->addItem(latin1(name));
    runs->setEnabled(runs->count() > 1);
    return runs->itemText(0);
}
