// The main window on the example study: idle, during a run with its progress dialog, and
// after the run with the Results Manager open.
#include "shots/ShotRegistry.h"

#include "app/common/TextWindowSimple.h"
#include "app/editor/ConfigWidgetImpl.h"
#include "app/main/ZandorWindowImpl.h"
#include "app/results/ResultsManagerImpl.h"
#include "engine/ComputationEvent.h"
#include "engine/ZDComputationThread.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QProgressDialog>
#include <QThread>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Holds back what the worker posts from the moment its progress has passed a third, so
// that the window can be drawn as it is in the middle of a run; release() lets it all
// through in order.
class HoldRun : public QObject {
public:
    explicit HoldRun(QObject* window) : window(window) { window->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (!ComputationEvent::isComputationEvent(event))
            return false;
        const auto* e = static_cast<const ComputationEvent*>(event);
        const auto kind = static_cast<ComputationEvent::Kind>(event->type());
        if (!holding) {
            holding = kind == ComputationEvent::Progress && e->progressValue >= 33;
            return false;
        }
        held.push_back({kind, e->source, e->text, e->progressMaximum, e->progressValue});
        return true;
    }
    void release() {
        window->removeEventFilter(this);
        for (const Held& h : held)
            QCoreApplication::postEvent(
                window, new ComputationEvent(h.kind, h.source, h.text, h.maximum, h.value));
    }
    bool holding = false;

private:
    struct Held {
        ComputationEvent::Kind kind;
        QString source;
        QString text;
        int maximum;
        int value;
    };
    QObject* window;
    std::vector<Held> held;
};

// One picture of several windows side by side (the first one's top left at 0, 0) or, with
// `over`, the second drawn over the middle of the first.
QPixmap compose(QWidget* first, QWidget* second, bool over) {
    const QPixmap a = first->grab();
    const QPixmap b = second->grab();
    const int gap = 12;
    QPixmap picture(over ? a.size()
                         : QSize(a.width() + gap + b.width(), std::max(a.height(), b.height())));
    picture.fill(QColor(90, 90, 90));
    QPainter painter(&picture);
    painter.drawPixmap(0, 0, a);
    if (over) {
        const QPoint corner((a.width() - b.width()) / 2, (a.height() - b.height()) / 2);
        painter.setPen(QColor(40, 40, 40));
        painter.drawRect(QRect(corner - QPoint(1, 1), b.size() + QSize(1, 1)));
        painter.drawPixmap(corner, b);
    } else {
        painter.drawPixmap(a.width() + gap, 0, b);
    }
    return picture;
}

void saveComposed(Shots& shots, const QPixmap& picture, const QString& name) {
    QLabel label;
    label.setPixmap(picture);
    label.resize(picture.size());
    shots.save(&label, name);
}

} // namespace

ZANDOR_SHOTS(MainWindow) {
    // The example study's manual is a link to doc/, which the study's copy leaves empty.
    QDir().mkpath(shots.studyPath("doc"));
    const QDir manual(QStringLiteral(ZANDOR_EXAMPLES) + "/doc");
    for (const QString& page : manual.entryList({"*.html"}, QDir::Files))
        QFile::copy(manual.filePath(page), shots.studyPath("doc/" + page));

    ZandorWindowImpl window;
    window.loadRunConfiguration(shots.studyPath("study.zdc"));
    window.findChild<ConfigWidgetImpl*>("ConfigWidget")->updateWidget();
    window.setWindowTitle("Zandor");
    window.resize(700, 600);
    shots.save(&window, "mainwindow-idle");
    if (window.manualWindow()) {
        window.manualWindow()->resize(640, 560);
        shots.save(window.manualWindow(), "manual");
        window.manualWindow()->hide();
    }
    window.findChild<QAction*>("showSitesConfigAction")->trigger();
    window.sitesConfigWindow()->resize(640, 560);
    shots.save(window.sitesConfigWindow(), "sites-viewer");
    window.sitesConfigWindow()->hide();

    HoldRun hold(&window);
    window.findChild<QAction*>("runAction")->trigger();
    Shots::waitFor([&] { return hold.holding; }, 60000);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    shots.save(&window, "mainwindow-running");
    auto* progress = window.findChild<QProgressDialog*>();
    progress->adjustSize();
    saveComposed(shots, compose(&window, progress, true), "mainwindow-running-progress");
    shots.save(window.statusWindow(), "mainwindow-status-running");

    hold.release();
    Shots::waitFor([&] { return window.resultsManager()->isVisible(); }, 10000);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    saveComposed(shots, compose(&window, window.resultsManager(), false), "mainwindow-after-run");
    window.statusWindow()->hide();
    window.resultsManager()->hide();
}
