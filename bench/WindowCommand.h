#pragma once
// zandor-bench window: a study run in the real main window offscreen, as a user runs it,
// against the same run without a window. In turn: the run without a window (its status
// lines counted and hashed); the window's start; Run up to the Results Manager, with the
// longest time the window's event loop took to answer meanwhile (two measures, see
// EventLoopProbe), the run up to its end event and the Results Manager's opening on the group
// apart; the status window's scroll, Find, Save as... and Print of a selection on the lines
// of that run; the Results Manager's Cormack-Jolly-Seber tab clicked and built, then built
// again with a click on another tab during the build; then runs cancelled at moments given
// as shares of the window's run time, by each way of cancelling: the progress dialog's
// button, File > Cancel run and closing the main window (each run in a window of its own).
// A job of many passes (a study of many runs) and a large combined group (many runs in one
// pass) are studies the generator writes. Prints a line per measurement and as its last line
//   lines=<status lines of the run> passes=<passes of the job>
//   headless_s=<the run without a window> start_s=<the window's start>
//   window_s=<Run up to the Results Manager>
//   stall_s=<longest wait of a probe posted from another thread during that time>
//   timer_gap_s=<longest gap between the ticks of a timer in the GUI thread meanwhile>
//   cancel_s=<longest time a cancel took to end its run> peak_rss_mb=<peak resident memory>
// (on one line; peak memory after the run in the window, the status window's actions and
// the Results Manager's pages, before the cancelled runs). Exit status 0 when the window
// showed every status line of the run in order, opened the Results Manager on the group and
// switched its tabs, and every cancel ended its run, 1 otherwise, 2 when the study cannot be
// run.
#include <QString>
#include <QStringList>

#include <vector>

class WindowCommand {
public:
    enum class CancelWay { Button, Menu, Close };

    // `sitesPath` empty: "sites_config.txt" beside the run configuration.
    WindowCommand(const QString& configPath, const QString& sitesPath,
                  const std::vector<double>& cancelMoments, const std::vector<CancelWay>& ways,
                  const QString& scratchPath);

    int execute();

    // The command line after "window"; builds the application object the windows need.
    static int main(int argc, char** argv);

private:
    QString configPath;
    QString sitesPath;
    std::vector<double> cancelMoments;
    std::vector<CancelWay> ways;
    QString scratchPath;
};
