// The main window with the real worker: a study defined through the editor and run to the
// Results Manager, cancelling from the menu and from the progress dialog, closing during a
// run, the run guard, and two runs in a row. A run that must still be going on when the
// test acts reads its interrogation file from a pipe that the test feeds slowly, so the
// run lasts exactly as long as the test needs.
#include "ZandorWindowFixture.h"

#include "app/common/TextWindowSimple.h"
#include "app/editor/ConfigWidgetImpl.h"
#include "app/results/ResultsManagerImpl.h"
#include "app/sites/SitesConfigDialog.h"
#include "app/update/UpdateManagerImpl.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/ZDComputationThread.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Writes interrogation rows (fish of increasing tag ids at Upper Kettle Dam) into a named
// pipe, a hundred rows a millisecond, until finish(); the reader then sees the end of the
// file. The reader takes its input in large blocks, so the rows must come quickly enough
// to fill a block now and then.
class SlowObsFeed {
public:
    explicit SlowObsFeed(const QString& path) : path(QFile::encodeName(path)) {
        ::unlink(this->path.constData());
        made = ::mkfifo(this->path.constData(), 0600) == 0;
        if (made)
            thread = std::thread([this] { feed(); });
    }
    ~SlowObsFeed() { finish(); }
    bool ok() const { return made; }
    int rows() const { return written.load(); }
    void finish() {
        stop.store(true);
        if (thread.joinable())
            thread.join();
    }

private:
    void feed() {
        // A reader that has gone makes writes fail instead of ending the test program.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        int fd = -1;
        while (!stop.load() && fd < 0) {
            fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
            if (fd < 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (fd < 0)
            return;
        QByteArray chunk = "Tag Code,Obs Site,Obs Time,Coil\n";
        for (long long fish = 1; !stop.load();) {
            for (int i = 0; i < 100; ++i, ++fish)
                chunk += "3D9." + QByteArray::number(fish, 16).toUpper().rightJustified(10, '0') +
                         ",UKJ,2011-05-01 10:00:00,01\n";
            qsizetype done = 0;
            while (done < chunk.size() && !stop.load()) {
                const ssize_t n =
                    ::write(fd, chunk.constData() + done, static_cast<size_t>(chunk.size() - done));
                if (n > 0)
                    done += n;
                else if (errno == EAGAIN)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                else
                    stop.store(true);
            }
            written.store(static_cast<int>(fish));
            chunk.clear();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::close(fd);
    }

    QByteArray path;
    bool made = false;
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    std::thread thread;
};

QString statusText(const ZandorWindowImpl& window) {
    return window.statusWindow->browser()->toPlainText();
}

} // namespace

class ZandorWindowRunTest : public ZandorWindowFixture {
protected:
    // Opens the window on a study whose one run "slow" reads the pipe, and starts it.
    ZandorWindowImpl& startSlowRun() {
        copyFixture("mainwin/data/early.tag", "data/slow.tag");
        feed = std::make_unique<SlowObsFeed>(workPath("data/slow.obs"));
        EXPECT_TRUE(feed->ok());
        ZandorWindowImpl& w = open();
        w.loadRunConfiguration(writeStudy("slow.zdc", {"slow"}));
        w.configWidget->updateWidget();
        w.runAction->trigger();
        EXPECT_TRUE(waitFor([&] {
            return w.progressDialog->labelText() == "Processing obs data for \"slow\"..." &&
                   feed->rows() > 2000;
        })) << w.progressDialog->labelText().toStdString();
        return w;
    }

    bool waitForIdle(ZandorWindowImpl& w) {
        return waitFor([&] { return !w.isRunActive(); }, 20000);
    }

    std::unique_ptr<SlowObsFeed> feed;
};

TEST_F(ZandorWindowRunTest, TwoRunsDefinedInTheEditorRunToTheResultsManager) {
    ZandorWindowImpl& w = open();
    ConfigWidgetImpl& editor = *w.configWidget;
    editor.dataDirEdit->clear();
    QTest::keyClicks(editor.dataDirEdit, "data");
    editor.outDirEdit->clear();
    QTest::keyClicks(editor.outDirEdit, "output");
    auto addRun = [&](const QString& name) {
        editor.runNameEdit->clear();
        QTest::keyClicks(editor.runNameEdit, name);
        editor.tagCombo->setCurrentIndex(editor.tagCombo->findText(name + ".tag"));
        editor.obsCombo->setCurrentIndex(editor.obsCombo->findText(name + ".obs"));
        QTest::mouseClick(editor.addRunButton, Qt::LeftButton);
    };
    addRun("early");
    addRun("late");
    ASSERT_EQ(editor.runsTable->rowCount(), 2);
    editor.tabWidget->setCurrentWidget(editor.sites);
    for (const char* site :
         {"Upper Kettle Dam", "Pine Falls Dam", "Marrow Dam", "Estuary Towed Array"}) {
        editor.histFieldCombo->setCurrentIndex(editor.histFieldCombo->findText(site));
        QTest::mouseClick(editor.addHistFieldButton, Qt::LeftButton);
    }
    ASSERT_EQ(editor.histFieldList->count(), 4);

    // Each run a group of its own: the Results Manager opens on the first run.
    w.runAction->trigger();
    EXPECT_FALSE(w.runAction->isEnabled());
    EXPECT_TRUE(w.statusWindow->isVisible());
    EXPECT_TRUE(w.progressDialog->isVisible());
    ASSERT_TRUE(waitFor([&] { return w.resultsManager->isVisible(); }));
    EXPECT_TRUE(w.runAction->isEnabled());
    EXPECT_FALSE(w.progressDialog->isVisible());
    EXPECT_EQ(w.resultsManager->currentGroup(), "early");
    const QString status = statusText(w);
    for (const char* line : {"Processing group \"early\"...", "Processing group \"late\"...",
                             "Processing obs data for \"late\"...", "Done"})
        EXPECT_TRUE(status.contains(line)) << line << "\n" << status.toStdString();
    EXPECT_EQ(w.progressDialog->labelText(), "Processing tags with no observations...");
    EXPECT_TRUE(QFile::exists(workPath("output/early.ch")));
    EXPECT_TRUE(QFile::exists(workPath("output/late.ch")));

    // Combined: one group named by the prefix, or "composite" without one.
    w.resultsManager->hide();
    editor.tabWidget->setCurrentWidget(editor.runSetup);
    ASSERT_TRUE(editor.groupRunsCheckBox->isEnabled());
    editor.groupRunsCheckBox->setChecked(true);
    // The last pass wrote its name into the prefix; without one the group is "composite".
    EXPECT_EQ(editor.outPrefixEdit->text(), "late");
    editor.outPrefixEdit->clear();
    w.runAction->trigger();
    ASSERT_TRUE(waitFor([&] { return w.resultsManager->isVisible(); }));
    EXPECT_EQ(w.resultsManager->currentGroup(), "composite");
    EXPECT_TRUE(QFile::exists(workPath("output/composite.ch")));
    EXPECT_EQ(editor.outPrefixEdit->text(), "composite");
    EXPECT_TRUE(prompts.seen().empty());
}

TEST_F(ZandorWindowRunTest, TwoQuickRunsInARowBothStart) {
    ZandorWindowImpl& w = open();
    w.loadRunConfiguration(writeStudy("one.zdc", {"early"}));
    w.configWidget->updateWidget();
    w.runAction->trigger();
    ASSERT_TRUE(waitForIdle(w));
    // At once, while the worker may still be returning from the first run.
    w.runAction->trigger();
    EXPECT_TRUE(w.isRunActive());
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_EQ(statusText(w).count("Done"), 2) << statusText(w).toStdString();
    EXPECT_TRUE(w.resultsManager->isVisible());
}

TEST_F(ZandorWindowRunTest, CancelFromTheMenuAsksAndEndsTheRun) {
    ZandorWindowImpl& w = startSlowRun();
    // No keeps the run going.
    prompts.answerMessage(QMessageBox::No);
    w.cancelRunAction->trigger();
    EXPECT_EQ(prompts.last().message.text, "Cancel run?");
    EXPECT_EQ(prompts.last().message.icon, QMessageBox::Information);
    EXPECT_EQ(prompts.last().message.buttons, QMessageBox::Yes | QMessageBox::No);
    const int rows = feed->rows();
    EXPECT_TRUE(waitFor([&] { return feed->rows() > rows + 2000; }));
    EXPECT_TRUE(w.computationThread->isRunning());

    prompts.answerMessage(QMessageBox::Yes);
    prompts.answerMessage(); // the worker's "Run canceled"
    w.cancelRunAction->trigger();
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_EQ(prompts.last().message.text, "Run canceled");
    EXPECT_TRUE(statusText(w).contains("Run canceled"));
    EXPECT_TRUE(w.runAction->isEnabled());
    EXPECT_FALSE(w.progressDialog->isVisible());
    EXPECT_FALSE(w.resultsManager->isVisible());
    EXPECT_FALSE(QFile::exists(workPath("output/slow.ch")));
}

TEST_F(ZandorWindowRunTest, TheProgressDialogsCancelButtonCancelsWithoutAsking) {
    ZandorWindowImpl& w = startSlowRun();
    QPushButton* cancel = w.progressDialog->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    prompts.answerMessage(); // "Run canceled"
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_EQ(prompts.messageTexts(), QStringList({"Run canceled"}));
    EXPECT_FALSE(w.progressDialog->isVisible());
    // It does not come back by itself afterwards.
    QTest::qWait(w.progressDialog->minimumDuration() + 300);
    EXPECT_FALSE(w.progressDialog->isVisible());
}

TEST_F(ZandorWindowRunTest, TheRunGuardHoldsOffEveryChangeOfTheSettingsUntilTheRunEnds) {
    ZandorWindowImpl& w = startSlowRun();
    for (QAction* action : {w.runAction, w.loadConfigAction, w.saveConfigAction,
                            w.fileSave_run_configuration_asAction, w.restoreDefaultsAction})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(w.configWidget->isEnabled());
    EXPECT_FALSE(w.sitesDialog->findChild<QPushButton*>("applyButton")->isEnabled());

    // "Results manager..." shows the window without copying the editor.
    ZandorSettings& settings = ZandorSettings::instance();
    w.configWidget->outDirEdit->blockSignals(true);
    w.configWidget->outDirEdit->setText("changed");
    w.configWidget->outDirEdit->blockSignals(false);
    const std::vector<ParamDef>* entries = &settings.entries;
    const std::size_t count = settings.entries.size();
    w.showSummariesAction->trigger();
    EXPECT_TRUE(w.resultsManager->isVisible());
    EXPECT_EQ(settings.getString(ZandorSettings::OutputDir), "output");

    // The GUI reads the run settings while the pass runs and writes its name into them.
    const ParamDef& prefix = settings.find("outPrefix");
    ASSERT_NE(&prefix, &Settings::emptyEntry);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(settings.runCount(), 1);
        EXPECT_EQ(settings.getList(ZandorSettings::HistField).size(), 4u);
        EXPECT_EQ(settings.getString(ZandorSettings::DataDir), "data");
        QTest::qWait(2);
    }
    EXPECT_EQ(&settings.entries, entries);
    EXPECT_EQ(settings.entries.size(), count);
    EXPECT_EQ(&settings.find("outPrefix"), &prefix);

    feed->finish();
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_EQ(prefix.value, "slow");
    for (QAction* action : {w.runAction, w.loadConfigAction, w.saveConfigAction,
                            w.fileSave_run_configuration_asAction, w.restoreDefaultsAction})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(w.configWidget->isEnabled());
}

TEST_F(ZandorWindowRunTest, ClosingDuringARunAsksAndYesEndsTheProgramWithoutABox) {
    ZandorWindowImpl& w = startSlowRun();
    QSignalSpy closed(&w, &ZandorWindowImpl::closed);
    w.statusWindow->show();

    prompts.answerMessage(QMessageBox::No);
    w.exitAction->trigger();
    EXPECT_EQ(prompts.last().message.text, "Currently processing run. Cancel anyway?");
    EXPECT_EQ(prompts.last().message.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.computationThread->isRunning());
    EXPECT_EQ(closed.count(), 0);

    prompts.answerMessage(QMessageBox::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.computationThread->isRunning());
    EXPECT_EQ(closed.count(), 1);
    // The run's last events were dropped: no "Run canceled" box on the way out (an
    // unexpected box fails the test).
    QTest::qWait(100);
    EXPECT_EQ(prompts.messageTexts(), QStringList({"Currently processing run. Cancel anyway?",
                                                   "Currently processing run. Cancel anyway?"}));
    window.reset();
}

TEST_F(ZandorWindowRunTest, ClosingWhileIdleClosesAtOnce) {
    ZandorWindowImpl& w = open();
    QSignalSpy closed(&w, &ZandorWindowImpl::closed);
    w.statusWindow->show();
    w.exitAction->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(prompts.seen().empty());
}

TEST_F(ZandorWindowRunTest, TheWindowGoingDuringARunStopsTheWorkerAndKeepsTheResultsState) {
    ZandorWindowImpl& w = startSlowRun();
    w.resultsManager->addPitCodes({"3D9.1BF180309F"});
    writeFile("output/early.ch", "x\n");
    w.resultsManager->refreshGroupList();
    w.resultsManager->selectGroup("early");
    ZDComputationThread* worker = w.computationThread;
    QSignalSpy finished(worker, &QThread::finished);
    window.reset(); // no box: the worker is stopped and its events dropped
    EXPECT_EQ(finished.count(), 1);
    QTest::qWait(50);
    ZDSystemSettings& system = ZDSystemSettings::instance();
    EXPECT_EQ(system.value(ZDSystemSettings::Prefix).toString(), "early");
    const QVariantList pits = system.arrayValues(ZDSystemSettings::TrackedPits);
    ASSERT_EQ(pits.size(), 1);
    EXPECT_EQ(pits[0].toString(), "3D9.1BF180309F");

    // And the next start restores them.
    feed->finish();
    ZandorWindowImpl& again = open();
    EXPECT_EQ(again.resultsManager->trackedPits(), QStringList({"3D9.1BF180309F"}));
    EXPECT_EQ(again.resultsManager->currentGroup(), "early");
}
