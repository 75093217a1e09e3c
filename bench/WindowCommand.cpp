#include "bench/WindowCommand.h"

#include "app/common/AccessibleFactory.h"
#include "app/common/LogView.h"
#include "app/common/Prompts.h"
#include "app/common/TextWindowSimple.h"
#include "app/main/ZandorWindowImpl.h"
#include "app/results/ResultsManagerImpl.h"
#include "app/results/ResultsPage.h"
#include "bench/EventLoopProbe.h"
#include "bench/NumberText.h"
#include "bench/OffscreenApp.h"
#include "bench/ResultsCommand.h"
#include "bench/RunCommand.h"
#include "config/FileNameEncoding.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/PassSettings.h"
#include "engine/ZDComputationThread.h"
#include "results/GroupFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string seconds(double value) {
    return fixedText(value, 3);
}

double secondsOf(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) * 1e-9;
}

// Questions are answered Yes and boxes Ok, all counted; Save as... writes into the scratch
// folder; the print dialog prints the selection into a PDF there when it offers one.
class BenchPrompts : public Prompts {
public:
    explicit BenchPrompts(const QString& folder) : folder(folder) {}

    QStringList messages;
    bool selectionOffered = false;

    QMessageBox::StandardButton message(const MessageRequest& request) override {
        messages << request.text;
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    QString fileName(const FileRequest& request) override {
        return request.kind == FileRequest::Save ? QDir(folder).filePath("status.txt") : QString();
    }
    QAction* execMenu(QMenu*, const QPoint&) override { return nullptr; }
    bool print(const PrintRequest& request) override {
        selectionOffered = request.offerSelection;
        if (!request.offerSelection)
            return false;
        request.printer->setOutputFormat(QPrinter::PdfFormat);
        request.printer->setOutputFileName(QDir(folder).filePath("selection.pdf"));
        request.printer->setPrintRange(QPrinter::Selection);
        return true;
    }
    int execDialog(QDialog*) override { return 0; }

private:
    QString folder;
};

// Status lines, counted and hashed in order.
class LineTally {
public:
    void add(const QString& text) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            hash.addData(line.toLatin1());
            hash.addData(QByteArrayView("\n"));
            ++count;
        }
    }
    QByteArray result() const { return hash.result(); }
    long long lines() const { return count; }

private:
    QCryptographicHash hash{QCryptographicHash::Sha1};
    long long count = 0;
};

// Stands in for the window in the run without one: tallies the message and error texts.
class HeadlessReceiver : public QObject {
public:
    LineTally tally;
    int endKind = 0;

protected:
    void customEvent(QEvent* event) override {
        if (!ComputationEvent::isComputationEvent(event))
            return;
        const auto* computation = static_cast<const ComputationEvent*>(event);
        const int kind = static_cast<int>(event->type());
        if ((kind == ComputationEvent::Message || kind == ComputationEvent::Error) &&
            !computation->text.isNull())
            tally.add(computation->text);
        if ((kind == ComputationEvent::Finished || kind == ComputationEvent::Canceled) &&
            endKind == 0)
            endKind = kind;
    }
};

// Opens the main window and waits until it is on screen (on a real display it is mapped and
// first drawn after show() returns; a screen reader's bridge then registers it).
std::unique_ptr<ZandorWindowImpl> openWindow(EventLoopProbe& probe) {
    auto window = std::make_unique<ZandorWindowImpl>();
    window->setWindowTitle("Zandor");
    window->show();
    QCoreApplication::processEvents();
    probe.waitUntil([&] { return window->windowHandle() && window->windowHandle()->isExposed(); },
                    10);
    return window;
}

// Lets the window settle after its start, as a user takes a moment before clicking Run.
void settle(EventLoopProbe& probe) {
    QElapsedTimer clock;
    clock.start();
    probe.waitUntil([&] { return clock.elapsed() >= 300; }, 1);
}

const char* wayName(WindowCommand::CancelWay way) {
    switch (way) {
    case WindowCommand::CancelWay::Button:
        return "button";
    case WindowCommand::CancelWay::Menu:
        return "menu";
    case WindowCommand::CancelWay::Close:
        return "close";
    }
    return "";
}

// Cancels by the way given, as the user does it.
void cancelBy(ZandorWindowImpl& window, WindowCommand::CancelWay way) {
    switch (way) {
    case WindowCommand::CancelWay::Button:
        if (QPushButton* button = window.findChild<QProgressDialog*>()->findChild<QPushButton*>())
            button->click();
        break;
    case WindowCommand::CancelWay::Menu:
        window.findChild<QAction*>(QStringLiteral("cancelRunAction"))->trigger();
        break;
    case WindowCommand::CancelWay::Close:
        window.close();
        break;
    }
}

// Notes when the run in the window ends: the moment its Finished or Canceled event reaches
// the window, and the event loop's measures up to then, which it then resets for the
// Results Manager's opening that the window's handling of Finished begins.
class RunEndWatch : public QObject {
public:
    RunEndWatch(EventLoopProbe& probe, const QElapsedTimer& clock) : probe(probe), clock(clock) {}

    bool ended = false;
    double at = 0;
    double stall = 0;
    double tickGap = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const int kind = static_cast<int>(event->type());
        if (!ended && (kind == ComputationEvent::Finished || kind == ComputationEvent::Canceled)) {
            ended = true;
            at = secondsOf(clock);
            stall = probe.longestWait();
            tickGap = probe.longestTickGap();
            probe.resetLongestWait();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    EventLoopProbe& probe;
    const QElapsedTimer& clock;
};

// The last change of a Results Manager page's view, looked at whenever the probe asks: a
// page that builds in steps changes its document until its last step, and the view then
// lays the document out in steps of its own, each of which moves the layout's size or asks
// for a repaint; one built at once changes it before the next probe is delivered.
class PageWatch {
public:
    PageWatch(const ResultsManagerImpl& results, const char* page, const char* view,
              const QElapsedTimer& clock)
        : page(results.findChild<ResultsPage*>(QLatin1String(page))),
          view(results.findChild<QTextEdit*>(QLatin1String(view))), clock(clock) {
        look();
        lastChange = -1;
    }
    ~PageWatch() {
        QObject::disconnect(layoutSteps);
        if (layout)
            layout->removeEventFilter(&layoutTimers);
    }
    PageWatch(const PageWatch&) = delete;
    PageWatch& operator=(const PageWatch&) = delete;

    bool found() const { return page && view; }
    // Looks at the view: a changed document, or a new one, is a change now.
    void look() {
        const QTextDocument* document = view ? view->document() : nullptr;
        const int revision = document ? document->revision() : 0;
        if (document != seenDocument) {
            QObject::disconnect(layoutSteps);
            if (layout)
                layout->removeEventFilter(&layoutTimers);
            layout = document ? document->documentLayout() : nullptr;
            if (layout) {
                layoutSteps = QObject::connect(layout, &QAbstractTextDocumentLayout::update,
                                               [this] { lastChange = secondsOf(this->clock); });
                // The view's own steps come as timer events of the layout.
                layout->installEventFilter(&layoutTimers);
            }
        }
        if (document != seenDocument || revision != seenRevision || layoutStepSeen) {
            seenDocument = document;
            seenRevision = revision;
            layoutStepSeen = false;
            lastChange = secondsOf(clock);
        }
    }
    // Built: not stale, and the view unchanged for a second.
    bool settled() {
        look();
        return found() && !page->isStale() && secondsOf(clock) - std::max(lastChange, 0.0) >= 1.0;
    }
    // The view unchanged for a second, stale or not: a page that finds no file to show
    // stays stale.
    bool quiet() {
        look();
        return found() && secondsOf(clock) - std::max(lastChange, 0.0) >= 1.0;
    }
    // The time of the last change; -1 when there was none.
    double lastChanged() const { return lastChange; }

private:
    const ResultsPage* page;
    const QTextEdit* view;
    const QElapsedTimer& clock;
    const QTextDocument* seenDocument = nullptr;
    int seenRevision = 0;
    double lastChange = -1;
    QMetaObject::Connection layoutSteps;
    QPointer<QAbstractTextDocumentLayout> layout; // goes with its document
    bool layoutStepSeen = false;
    // A timer event of the layout is a change as it comes, and again at the next look, once
    // it has been handled.
    class TimerFilter : public QObject {
    public:
        explicit TimerFilter(PageWatch& watch) : watch(watch) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Timer) {
                watch.lastChange = secondsOf(watch.clock);
                watch.layoutStepSeen = true;
            }
            return false;
        }

    private:
        PageWatch& watch;
    } layoutTimers{*this};
};

void showPage(ResultsManagerImpl& results, const char* page) {
    auto* tabs = results.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
    tabs->setCurrentWidget(tabs->findChild<QWidget*>(QLatin1String(page)));
}

} // namespace

WindowCommand::WindowCommand(const QString& configPath, const QString& sitesPath,
                             const std::vector<double>& cancelMoments,
                             const std::vector<CancelWay>& ways, const QString& scratchPath)
    : configPath(configPath), sitesPath(sitesPath), cancelMoments(cancelMoments), ways(ways),
      scratchPath(scratchPath) {}

int WindowCommand::execute() {
    // Absolute: loading the study changes the working folder.
    const QFileInfo config(QFileInfo(configPath).absoluteFilePath());
    const QString sites = sitesPath.isEmpty()
                              ? config.absoluteDir().filePath(QStringLiteral("sites_config.txt"))
                              : QFileInfo(sitesPath).absoluteFilePath();
    if (!RunCommand::loadStudy(config.filePath(), sites))
        return 2;
    ZandorSettings& settings = ZandorSettings::instance();
    ZDSystemSettings& system = ZDSystemSettings::instance();
    // The window opens on the study as on the user's last one.
    system.setValue(ZDSystemSettings::Configfile, config.absoluteFilePath());
    system.setValue(ZDSystemSettings::SitesConfigFile, sites);
    BenchPrompts prompts(scratchPath);
    Prompts::install(&prompts);
    EventLoopProbe probe;
    bool good = true;

    // Without a window, as zandor-bench run.
    HeadlessReceiver headless;
    double headlessSeconds = 0;
    {
        ZDComputationThread worker(&headless, QStringLiteral("CaptHist"));
        worker.setVersion(system.value(ZDSystemSettings::Version).toString());
        worker.setStatus(ComputationThread::StatusOk);
        QElapsedTimer clock;
        clock.start();
        worker.startComputation();
        probe.waitUntil([&] { return headless.endKind != 0; }, 3600);
        headlessSeconds = secondsOf(clock);
        worker.wait();
    }
    const RunJob job = readRunJob(settings, std::string());
    printLine("headless seconds=" + seconds(headlessSeconds) +
              " lines=" + std::to_string(headless.tally.lines()) + " passes=" +
              std::to_string(job.passes.size()) + " runs=" + std::to_string(job.runs.size()));
    if (headless.endKind != ComputationEvent::Finished) {
        printLine("the run without a window did not finish");
        Prompts::install(nullptr);
        return 2;
    }

    // The window, Run and the Results Manager.
    QElapsedTimer startClock;
    startClock.start();
    std::unique_ptr<ZandorWindowImpl> window = openWindow(probe);
    const double startSeconds = secondsOf(startClock);
    settle(probe);
    ResultsManagerImpl& resultsManager = *window->resultsManager();
    QElapsedTimer runClock;
    RunEndWatch runEnd(probe, runClock);
    window->installEventFilter(&runEnd);
    runClock.start();
    probe.resetLongestWait();
    window->findChild<QAction*>(QStringLiteral("runAction"))->trigger();
    probe.waitUntil([&] { return !window->isRunActive(); }, 3600);
    const double windowSeconds = secondsOf(runClock);
    // The Results Manager opens on the group from the window's handling of Finished on; its
    // first page is built when its view has settled.
    PageWatch opening(resultsManager, "summary", "summaryTextBrowser", runClock);
    probe.waitUntil([&] { return resultsManager.isVisible() && opening.settled(); }, 3600);
    window->removeEventFilter(&runEnd);
    const double openStall = probe.longestWait();
    const double openGap = probe.longestTickGap();
    const double openSeconds = std::max(opening.lastChanged(), windowSeconds) - runEnd.at;
    const double peak = peakResidentMegabytes();
    const std::string group = settings.getBool(ZandorSettings::GroupRuns)
                                  ? settings.getString(ZandorSettings::OutPrefix)
                                  : settings.runName(0);
    const bool results = resultsManager.isVisible() &&
                         resultsManager.currentGroup() == QString::fromLatin1(group.c_str());
    // The status window's lines after the three it opens with.
    TextWindowSimple& status = *window->statusWindow();
    LogView* view = status.isLogShown() ? status.logView() : nullptr;
    LineTally windowTally;
    if (view) {
        for (int line = 3; line < view->lineCount(); ++line)
            windowTally.add(view->line(line));
    }
    const bool kept = windowTally.lines() == headless.tally.lines() &&
                      windowTally.result() == headless.tally.result();
    good = good && results && kept && prompts.messages.isEmpty();
    printLine("window start_s=" + seconds(startSeconds) + " run_s=" + seconds(windowSeconds) +
              " stall_s=" + seconds(std::max(runEnd.stall, openStall)) +
              " lines=" + std::to_string(windowTally.lines()) + " kept=" + (kept ? "yes" : "no") +
              " results_manager=" + (results ? "yes" : "no") +
              " boxes=" + std::to_string(prompts.messages.size()));
    printLine("window until_end_s=" + seconds(runEnd.at) + " run_stall_s=" + seconds(runEnd.stall) +
              " run_timer_gap_s=" + seconds(runEnd.tickGap) +
              " results_open_s=" + seconds(openSeconds) + " open_stall_s=" + seconds(openStall) +
              " open_timer_gap_s=" + seconds(openGap));

    // The status window on those lines.
    if (view) {
        QElapsedTimer clock;
        clock.start();
        QScrollBar* bar = view->verticalScrollBar();
        for (int value : {0, bar->maximum() / 2, bar->maximum() / 4, bar->maximum()}) {
            bar->setValue(value);
            view->viewport()->repaint();
        }
        const double scrollSeconds = secondsOf(clock);
        // Typed letter by letter: the last line is the only one that holds "Done".
        clock.restart();
        auto* find = status.findChild<QLineEdit*>(QStringLiteral("findLineEdit"));
        for (const char* typed : {"D", "Do", "Don", "Done"})
            find->setText(QString::fromLatin1(typed));
        const double findSeconds = secondsOf(clock);
        clock.restart();
        status.findChild<QAction*>(QStringLiteral("saveAction"))->trigger();
        const double saveSeconds = secondsOf(clock);
        const qint64 saved = QFileInfo(QDir(scratchPath).filePath("status.txt")).size();
        // A hundred lines from the middle of the run.
        const int first = view->lineCount() / 2;
        view->select({first, 0}, {first + 100, 0});
        clock.restart();
        status.findChild<QAction*>(QStringLiteral("printAction"))->trigger();
        const double printSeconds = secondsOf(clock);
        const qint64 printed = QFileInfo(QDir(scratchPath).filePath("selection.pdf")).size();
        printLine("status scroll_s=" + seconds(scrollSeconds) + " find_s=" + seconds(findSeconds) +
                  " save_s=" + seconds(saveSeconds) + " saved_bytes=" + std::to_string(saved) +
                  " print_selection_s=" +
                  (prompts.selectionOffered ? seconds(printSeconds) : std::string("not_offered")) +
                  " printed_bytes=" + std::to_string(printed));
        good = good && saved > 0 && prompts.selectionOffered && printed > 0;

        // A line of a megabyte without a blank (a recapture row naming an unknown release
        // site of that length), ten lines after it, then a wider window. Each step comes
        // through the event loop, as the worker's lines and the user's resize come, and its
        // time until the window is drawn again is taken, with the longest gap of the GUI
        // thread's timer from the step until a quarter of a second after it: the first
        // layout of the line is its one cost, the ten lines cost nothing of it, the resize
        // one layout at the new width.
        const auto step = [&](const std::function<void()>& action, double* gap) {
            double took = -1;
            QElapsedTimer since;
            probe.resetLongestWait();
            probe.postAfter(0, [&] {
                QElapsedTimer clock;
                clock.start();
                action();
                QCoreApplication::processEvents();
                view->viewport()->repaint();
                took = secondsOf(clock);
                since.start();
            });
            probe.waitUntil([&] { return took >= 0 && since.elapsed() >= 250; }, 60);
            *gap = probe.longestTickGap();
            return took;
        };
        double longGap = 0, tenGap = 0, resizeGap = 0;
        const double longSeconds = step(
            [&] {
                status.appendText("Warning: unknown release site " +
                                  QString(1000000, QLatin1Char('K')));
            },
            &longGap);
        const double tenSeconds = step(
            [&] {
                for (int i = 0; i < 10; ++i) {
                    status.appendText(QStringLiteral("Done"));
                    QCoreApplication::processEvents();
                    view->viewport()->repaint();
                }
            },
            &tenGap);
        const double resizeSeconds =
            step([&] { status.resize(status.width() + 40, status.height()); }, &resizeGap);
        printLine("status long_line_s=" + seconds(longSeconds) + " long_line_timer_gap_s=" +
                  seconds(longGap) + " ten_lines_after_s=" + seconds(tenSeconds) +
                  " ten_lines_timer_gap_s=" + seconds(tenGap) + " resize_s=" +
                  seconds(resizeSeconds) + " resize_timer_gap_s=" + seconds(resizeGap));
    } else {
        printLine("status window: the lines are not in its log view");
        good = false;
    }
    // The Results Manager on the group: its Cormack-Jolly-Seber tab clicked and built, then
    // built again (every page marked stale, from the summary tab) with a click on the
    // summary tab 0.1 s into that build.
    {
        QElapsedTimer clock;
        clock.start();
        PageWatch cjs(resultsManager, "cjs", "cjsTextEdit", clock);
        double clicked = -1;
        probe.resetLongestWait();
        probe.postAfter(0, [&] {
            clicked = secondsOf(clock);
            showPage(resultsManager, "cjs");
        });
        probe.waitUntil([&] { return clicked >= 0 && cjs.settled(); }, 3600);
        const double cjsSeconds = std::max(cjs.lastChanged(), clicked) - clicked;
        const double cjsStall = probe.longestWait();
        const double cjsGap = probe.longestTickGap();

        showPage(resultsManager, "summary");
        resultsManager.setStale(true);
        PageWatch summary(resultsManager, "summary", "summaryTextBrowser", clock);
        probe.waitUntil([&] { return summary.settled(); }, 3600);
        const double switchAt = 0.1;
        double started = -1, switched = -1;
        const double posted = secondsOf(clock);
        probe.postAfter(0, [&] {
            started = secondsOf(clock);
            showPage(resultsManager, "cjs");
        });
        probe.postAfter(switchAt, [&] {
            switched = secondsOf(clock);
            showPage(resultsManager, "summary");
        });
        probe.waitUntil([&] { return switched >= 0 && summary.settled(); }, 3600);
        const auto* tabs = resultsManager.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        const bool onSummary = tabs->currentWidget()->objectName() == QLatin1String("summary");
        printLine("results cjs_click_answered_s=" + seconds(clicked) +
                  " cjs_build_s=" + seconds(cjsSeconds) + " cjs_stall_s=" + seconds(cjsStall) +
                  " cjs_timer_gap_s=" + seconds(cjsGap) +
                  " tab_switch_during_build_answered_s=" + seconds(switched - posted - switchAt) +
                  " during_build=" + (cjsSeconds > switchAt ? "yes" : "no") +
                  " switched=" + (onSummary && started >= 0 ? "yes" : "no"));
        good = good && cjs.found() && onSummary;
    }
    // Every page built in turn, each marked stale and its tab clicked from the page built
    // before it (the tracker: its tab shown, then the group's first tag typed and Go clicked,
    // details off as the window starts; then "Show details" clicked, which tracks the tag
    // again with them): the time from the click until the view settled, and the longest
    // waits.
    double pagesStall = 0, pagesGap = 0;
    {
        enum class Click { Tab, Go, Details };
        const struct {
            const char* name;
            const char* view;
            Click click;
            const char* label;
        } pages[] = {{"data", "dataTextBrowser", Click::Tab, "data"},
                     {"errors", "errorsTextEdit", Click::Tab, "errors"},
                     {"travelTime", "ttTextEdit", Click::Tab, "travelTime"},
                     {"cjs", "cjsTextEdit", Click::Tab, "cjs"},
                     {"tracker", "trackerTextEdit", Click::Go, "tracker"},
                     {"tracker", "trackerTextEdit", Click::Details, "tracker_details"},
                     {"summary", "summaryTextBrowser", Click::Tab, "summary"}};
        const QString tag = ResultsCommand::firstTag(nativeFileName(
            groupFilePath(QString::fromLatin1(group.c_str()), ZandorSettings::DravoSuffix)));
        auto* details =
            resultsManager.findChild<QCheckBox*>(QStringLiteral("trackerDetailCheckBox"));
        for (const auto& p : pages) {
            if (p.click == Click::Go) {
                showPage(resultsManager, p.name);
                resultsManager.findChild<QComboBox*>(QStringLiteral("pitComboBox"))
                    ->setEditText(tag);
            } else if (p.click == Click::Tab) {
                resultsManager.findChild<ResultsPage*>(QLatin1String(p.name))->setStale(true);
            }
            settle(probe);
            QElapsedTimer clock;
            clock.start();
            PageWatch watch(resultsManager, p.name, p.view, clock);
            double clicked = -1;
            probe.resetLongestWait();
            probe.postAfter(0, [&, click = p.click, name = p.name] {
                clicked = secondsOf(clock);
                if (click == Click::Go)
                    resultsManager.findChild<QPushButton*>(QStringLiteral("goButton"))->click();
                else if (click == Click::Details)
                    details->click();
                else
                    showPage(resultsManager, name);
            });
            probe.waitUntil([&] { return clicked >= 0 && watch.quiet(); }, 3600);
            const double built = std::max(watch.lastChanged(), clicked) - clicked;
            pagesStall = std::max(pagesStall, probe.longestWait());
            pagesGap = std::max(pagesGap, probe.longestTickGap());
            printLine(std::string("page ") + p.label + " click_answered_s=" + seconds(clicked) +
                      " build_s=" + seconds(built) + " stall_s=" + seconds(probe.longestWait()) +
                      " timer_gap_s=" + seconds(probe.longestTickGap()) +
                      (p.click != Click::Tab ? " tag=" + tag.toStdString() : std::string()));
            good = good && watch.found();
        }
    }
    printLine("memory peak_rss_mb=" + fixedText(peak, 1) +
              " after_status_actions_mb=" + fixedText(peakResidentMegabytes(), 1));
    window.reset();

    // Cancelled runs, each in a window of its own.
    double worstCancel = 0;
    for (CancelWay way : ways) {
        for (double moment : cancelMoments) {
            prompts.messages.clear();
            std::unique_ptr<ZandorWindowImpl> w = openWindow(probe);
            settle(probe);
            const double at = moment * windowSeconds;
            double answered = -1;
            bool acted = false, reachedWorker = false;
            QElapsedTimer clock;
            probe.postAfter(at, [&] {
                if (!w->isRunActive())
                    return;
                acted = true;
                // A worker that has decided its end (it has written every output) finishes
                // the run whatever comes now. Asked after the cancel, as the worker stops
                // taking cancels before its last look at its status: asked before, the
                // worker could take that look between the answer and the cancel, and the
                // run finish although the worker seemed to take it. Closing waits for the
                // worker's end, so it is asked before.
                if (way == CancelWay::Close)
                    reachedWorker = w->computationThread()->takesCancel();
                cancelBy(*w, way);
                if (way != CancelWay::Close)
                    reachedWorker = w->computationThread()->takesCancel();
                if (way == CancelWay::Close && !w->isVisible())
                    answered = secondsOf(clock) - at;
            });
            probe.resetLongestWait();
            clock.start();
            w->findChild<QAction*>(QStringLiteral("runAction"))->trigger();
            probe.waitUntil([&] { return !w->isRunActive() || answered >= 0; }, 3600);
            const double ended = secondsOf(clock);
            const double runStall = probe.longestWait();
            const double runGap = probe.longestTickGap();
            // A cancel still to come belongs to this run alone.
            probe.dropActions();
            std::string line = std::string("cancel by=") + wayName(way) + " at_s=" + seconds(at);
            if (!acted && ended < at + 0.001) {
                line += " ended_before_the_cancel";
            } else {
                // A cancel that came through only after the run had ended by itself was
                // answered by that end.
                if (answered < 0)
                    answered = ended - at;
                const bool closed = !w->isVisible();
                const bool canceled =
                    !w->resultsManager()->isVisible() && prompts.messages.contains("Run canceled");
                const char* outcome = way == CancelWay::Close ? (closed ? "closed" : "open")
                                      : canceled              ? "canceled"
                                                              : "finished";
                line += " answered_s=" + seconds(answered) + " outcome=" +
                        (acted ? outcome : "finished (before the cancel came through)") +
                        (acted && !reachedWorker ? " (the worker had decided its end)" : "") +
                        " stall_s=" + seconds(runStall) + " timer_gap_s=" + seconds(runGap);
                worstCancel = std::max(worstCancel, answered);
                if (acted)
                    good = good && (way == CancelWay::Close ? closed : canceled || !reachedWorker);
            }
            printLine(line);
        }
    }
    Prompts::install(nullptr);

    printLine("lines=" + std::to_string(headless.tally.lines()) + " passes=" +
              std::to_string(job.passes.size()) + " headless_s=" + seconds(headlessSeconds) +
              " start_s=" + seconds(startSeconds) + " window_s=" + seconds(windowSeconds) +
              " stall_s=" + seconds(std::max({runEnd.stall, openStall, pagesStall})) +
              " timer_gap_s=" + seconds(std::max({runEnd.tickGap, openGap, pagesGap})) +
              " pages_stall_s=" + seconds(pagesStall) + " cancel_s=" + seconds(worstCancel) +
              " peak_rss_mb=" + fixedText(peak, 1));
    return good ? 0 : 1;
}

int WindowCommand::main(int argc, char** argv) {
    // argv: program, "window", CONFIG.zdc, options.
    QString sitesPath;
    std::vector<double> moments = {0.1, 0.5, 0.9};
    std::vector<CancelWay> ways = {CancelWay::Button, CancelWay::Menu, CancelWay::Close};
    bool ok = argc >= 3;
    for (int i = 3; ok && i < argc; i += 2) {
        const std::string option = argv[i];
        ok = i + 1 < argc;
        if (!ok)
            break;
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (option == "--sites") {
            sitesPath = QFile::decodeName(argv[i + 1]);
        } else if (option == "--cancel-at") {
            moments.clear();
            for (const QString& part : value.split(',', Qt::SkipEmptyParts)) {
                bool number = false;
                const double moment = part.toDouble(&number);
                ok = ok && number && moment >= 0;
                moments.push_back(moment);
            }
        } else if (option == "--cancel-by") {
            ways.clear();
            for (const QString& part : value.split(',', Qt::SkipEmptyParts)) {
                if (part == QLatin1String("button"))
                    ways.push_back(CancelWay::Button);
                else if (part == QLatin1String("menu"))
                    ways.push_back(CancelWay::Menu);
                else if (part == QLatin1String("close"))
                    ways.push_back(CancelWay::Close);
                else if (part != QLatin1String("none"))
                    ok = false;
            }
        } else {
            ok = false;
        }
    }
    if (!ok) {
        std::fputs("usage: zandor-bench window CONFIG.zdc [--sites FILE] [--cancel-at F,...]\n"
                   "                           [--cancel-by button,menu,close|none]\n",
                   stderr);
        return 2;
    }
    OffscreenApp app(argc, argv);
    if (!app.isValid())
        return 2;
    // As the program's main: on a platform with a screen reader, the status text is read.
    AccessibleFactory::install();
    return WindowCommand(QFile::decodeName(argv[2]), sitesPath, moments, ways, app.scratchPath())
        .execute();
}
