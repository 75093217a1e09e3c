#include "app/results/ResultsPage.h"

#include "app/results/ResultsManagerImpl.h"

#include <QStatusBar>
#include <QTextEdit>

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
