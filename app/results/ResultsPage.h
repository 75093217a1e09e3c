#pragma once
// One page of the Results Manager: a tab with its own controls and its report view. The
// frame dispatches to the page shown (updatePage), marks every page stale, prints the
// page's view and saves its report where it has one; what a page shows, and when it is
// built, is the page's own. GUI thread; each page is a widget of the frame's tab widget,
// which owns it.
#include "app/results/BuildSteps.h"

#include <QString>
#include <QWidget>

#include <functional>

class BuildScheduler;
class QComboBox;
class QTextEdit;
class ReportWriter;
class ResultsManagerImpl;

class ResultsPage : public QWidget {
    Q_OBJECT

public:
    ResultsPage(ResultsManagerImpl& frame, const ReportWriter& report, BuildScheduler& builds);

    // Rebuilds the page when it is stale, as a tab switch or the stale marking asks; a page
    // built only on its own request does nothing.
    virtual void updatePage() = 0;
    // The view that Print prints.
    virtual QTextEdit* view() const = 0;
    // Whether Save writes the page's report, as plain text.
    virtual bool savesReport() const { return false; }

    // A stale page is rebuilt from the group's files when it is next dispatched.
    bool isStale() const { return stale; }
    void setStale(bool rhs) { stale = rhs; }
    // The report as the view shows it, as plain text.
    QString text() const;
    // Runs `then` once the page's builds, the one in progress and those waiting for it,
    // have ended: at once when there are none.
    virtual void whenBuilt(std::function<void()> then);

protected:
    // The group shown: the current text of the frame's group list.
    QString group() const;
    void showStatus(const QString& message, int timeoutMs = 0) const;
    void clearStatus() const;
    // Refills a run list with the runs of the group's run-info file, or with the group alone
    // when it has none (a group that is its own run); the list is usable with two runs or
    // more. The first run.
    QString refillRunList(QComboBox* runs) const;
    // The steps of a build that gives way to a newer request for the page, and, when the
    // page was on screen as the build began, to the page leaving it (another tab chosen, the
    // window closed), unless `held` says that something waits for the build to finish.
    BuildSteps buildSteps(std::function<bool()> held = {}) const;

    ResultsManagerImpl& frame;
    const ReportWriter& report;
    BuildScheduler& builds;

private:
    bool stale = true;
};
