// The main window with the real worker: a study defined through the editor and run to the
// Results Manager, cancelling from the menu and from the progress dialog, closing during a
// run, the run guard, and two runs in a row. A run that must still be going on when the
// test acts is held at its interrogation pass until the test lets it go on.
#include "ZandorWindowFixture.h"

#include "app/common/TextWindowSimple.h"
#include "app/editor/ConfigWidgetImpl.h"
#include "app/results/ResultsManagerImpl.h"
#include "app/sites/SitesConfigDialog.h"
#include "app/update/UpdateManagerImpl.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/ZDComputationThread.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// A worker that stops at the start of the interrogation pass of run "slow" until the test
// lets it go on or the run is cancelled, so that a run lasts exactly as long as the test
// needs. Everything else is the real worker.
class GatedWorker : public ZDComputationThread {
public:
    GatedWorker(QObject* receiver, const QString& name, std::atomic<bool>& open,
                std::atomic<bool>& held)
        : ZDComputationThread(receiver, name), open(open), held(held) {}

    void setLabel(const std::string& text) override {
        ZDComputationThread::setLabel(text);
        if (text != "Processing obs data for \"slow\"...")
            return;
        held.store(true);
        while (!open.load() && status() != StatusCanceled)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        held.store(false);
    }

private:
    std::atomic<bool>& open;
    std::atomic<bool>& held;
};

// Interrogation rows of fish with increasing tag ids at Upper Kettle Dam.
QByteArray slowObsRows(int rows) {
    QByteArray text = "Tag Code,Obs Site,Obs Time,Coil\n";
    for (int fish = 1; fish <= rows; ++fish)
        text += "3D9." + QByteArray::number(fish, 16).toUpper().rightJustified(10, '0') +
                ",UKJ,2011-05-01 10:00:00,01\n";
    return text;
}

QString statusText(const ZandorWindowImpl& window) {
    return window.statusWindow->browser()->toPlainText();
}

} // namespace

class ZandorWindowRunTest : public ZandorWindowFixture {
protected:
    // Opens the window on a study whose first run is "slow", and starts it.
    ZandorWindowImpl& startSlowRun(const QStringList& runs = {"slow"}) {
        copyFixture("mainwin/data/early.tag", "data/slow.tag");
        writeFile("data/slow.obs", slowObsRows(5000));
        gateOpen.store(false);
        ZandorWindowImpl::setWorkerFactory([this](QObject* receiver, const QString& name) {
            return new GatedWorker(receiver, name, gateOpen, gateHeld);
        });
        ZandorWindowImpl& w = open();
        ZandorWindowImpl::setWorkerFactory({});
        w.loadRunConfiguration(writeStudy("slow.zdc", runs));
        w.configWidget->updateWidget();
        w.runAction->trigger();
        EXPECT_TRUE(waitFor([&] {
            return w.progressDialog->labelText() == "Processing obs data for \"slow\"..." &&
                   gateHeld.load();
        })) << w.progressDialog->labelText().toStdString();
        return w;
    }

    bool waitForIdle(ZandorWindowImpl& w) {
        return waitFor([&] { return !w.isRunActive(); }, 20000);
    }

    void TearDown() override {
        gateOpen.store(true);
        ZandorWindowFixture::TearDown();
    }

    // The run "slow" waits at its interrogation pass until gateOpen.
    std::atomic<bool> gateOpen{false};
    std::atomic<bool> gateHeld{false};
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

TEST_F(ZandorWindowRunTest, TheExampleStudyLoadedAndRunShowsItsSurvivalEstimates) {
    for (const char* file :
         {"study.zdc", "sites_config.txt", "data/spring11.tag", "data/spring11.obs"})
        copyFixture(QString("../../examples/") + file, file);
    ZandorWindowImpl& w = open();
    prompts.answerFile(workPath("study.zdc"));
    w.loadConfigAction->trigger();
    EXPECT_EQ(w.windowTitle(), "Zandor (study.zdc)");
    ASSERT_EQ(w.configWidget->runsTable->rowCount(), 1);

    QWidget* runButton = w.toolbar->widgetForAction(w.runAction);
    ASSERT_NE(runButton, nullptr);
    QTest::mouseClick(runButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return w.resultsManager->isVisible(); }, 20000));
    EXPECT_EQ(w.resultsManager->currentGroup(), "spring11");
    EXPECT_TRUE(statusText(w).contains("Done")) << statusText(w).toStdString();

    // The estimates page, as the user opens it: the survival to the first dam of the 400
    // fish is near the study's true 0.82.
    auto* tabs = w.resultsManager->findChild<QTabWidget*>("tabWidget");
    tabs->setCurrentWidget(tabs->findChild<QWidget*>("cjs"));
    QTextEdit* page = w.resultsManager->findChild<QTextEdit*>("cjsTextEdit");
    ASSERT_TRUE(waitFor([&] { return page->toPlainText().contains("Survival Probabilities"); }))
        << page->toPlainText().toStdString();
    const QString text = page->toPlainText();
    EXPECT_TRUE(text.contains("Cormack/Jolly-Seber Estimates for \"spring11\""))
        << text.toStdString();
    const QRegularExpression row("spring11\\s+(0\\.\\d+)");
    const QRegularExpressionMatch match = row.match(text, text.indexOf("Survival Probabilities"));
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_NEAR(match.captured(1).toDouble(), 0.82, 0.1) << text.toStdString();
    EXPECT_EQ(prompts.seen().size(), 1u); // the open dialog, no box
}

// A study kept under accented folder, file and run names, from File > Load to the last
// export: the same capture histories as the same study under plain names, and every page,
// the tracker and the exports find the group's files and name them after it.
TEST_F(ZandorWindowRunTest, AnAccentedStudyWorksFromLoadToTheLastExport) {
    struct Case {
        QString base; // the study's folder in the working folder
        QString data; // data and output folders in it
        QString out;
        QString run; // the run, and its input files' base name
    };
    const Case cases[] = {
        {"plain", "data", "output", "early"},
        {QString::fromUtf8("\xc3\x89tudes/Rivi\xc3\xa8re Ouelle"),
         QString::fromUtf8("donn\xc3\xa9"
                           "es"),
         "sortie", QString::fromUtf8("Rivi\xc3\xa8re")},
    };
    const QString tag = "3D9.1BF18030A6"; // detected at Marrow Dam
    std::vector<QStringList> histories;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run.toStdString());
        const QString dataDir = workPath(c.base + "/" + c.data);
        const QString outDir = workPath(c.base + "/" + c.out);
        copyFixture("mainwin/data/early.tag", c.base + "/" + c.data + "/" + c.run + ".tag");
        copyFixture("mainwin/data/early.obs", c.base + "/" + c.data + "/" + c.run + ".obs");
        ASSERT_TRUE(QDir().mkpath(outDir));
        const QString config = writeStudy(c.base + "/study.zdc", {c.run}, false, dataDir, outDir);

        window.reset();
        ZandorWindowImpl& w = open();
        prompts.answerFile(config);
        w.loadConfigAction->trigger();
        EXPECT_EQ(w.configWidget->dataDirEdit->text(), dataDir);
        w.runAction->trigger();
        ASSERT_TRUE(waitFor([&] { return w.resultsManager->isVisible(); }, 20000))
            << statusText(w).toStdString();
        ResultsManagerImpl& results = *w.resultsManager;
        // The window's widgets by their object names.
        auto view = [&](const char* name) { return results.findChild<QTextBrowser*>(name); };
        auto edit = [&](const char* name) { return results.findChild<QTextEdit*>(name); };
        auto action = [&](const char* name) { return results.findChild<QAction*>(name); };
        auto* tabs = results.findChild<QTabWidget*>("tabWidget");
        EXPECT_EQ(results.currentGroup(), c.run);
        EXPECT_EQ(prompts.messageTexts(), QStringList());

        QFile ch(outDir + "/" + c.run + ".ch");
        ASSERT_TRUE(ch.open(QIODevice::ReadOnly));
        const QByteArray chText = ch.readAll();
        histories.push_back(QString::fromLatin1(chText.mid(chText.indexOf("captureHistories")))
                                .split('\n', Qt::SkipEmptyParts));
        EXPECT_GT(histories.back().size(), 5);

        // Every page finds the group's files.
        const struct {
            const char* page;
            QTextEdit* view;
            QString shows;
        } pages[] = {
            {"summary", view("summaryTextBrowser"), c.run + ".err"},
            {"data", view("dataTextBrowser"), c.run + ".obs"},
            {"errors", edit("errorsTextEdit"), "Error Summary"},
            {"travelTime", edit("ttTextEdit"), "Arithmetic means"},
            {"cjs", edit("cjsTextEdit"), "Survival Probabilities"},
        };
        for (const auto& page : pages) {
            tabs->setCurrentWidget(tabs->findChild<QWidget*>(page.page));
            EXPECT_TRUE(waitFor([&] { return page.view->toPlainText().contains(page.shows); }))
                << page.page << ": " << page.view->toPlainText().toStdString();
        }
        for (const char* kind : {"Observations\nNA", "Tags\nNA"})
            EXPECT_FALSE(view("dataTextBrowser")->toPlainText().contains(kind))
                << view("dataTextBrowser")->toPlainText().toStdString();
        // A file's link shows the file, from the output folder and from the data folder.
        const QUrl obsLink = QUrl::fromEncoded(QUrl::toPercentEncoding(c.run + ".obs"));
        emit view("dataTextBrowser")->anchorClicked(obsLink);
        EXPECT_TRUE(view("dataTextBrowser")->toPlainText().startsWith("Tag Code,Obs Site"));
        tabs->setCurrentIndex(0);
        const QUrl ttLink = QUrl::fromEncoded(QUrl::toPercentEncoding(c.run + ".dd"));
        emit view("summaryTextBrowser")->anchorClicked(ttLink);
        EXPECT_TRUE(view("summaryTextBrowser")->toPlainText().startsWith("pitcode rel"));

        // The tracker finds the tag in the capture histories and in the input files.
        tabs->setCurrentIndex(5);
        results.findChild<QComboBox*>("pitComboBox")->setEditText(tag);
        results.findChild<QCheckBox*>("trackerDetailCheckBox")->setChecked(true);
        QTest::mouseClick(results.findChild<QPushButton*>("goButton"), Qt::LeftButton);
        const QString tracked = edit("trackerTextEdit")->toPlainText();
        for (const QString& part :
             {c.run + ".ch:", c.run + ".obs:", c.run + ".tag:", QString("RELEASE"), c.run + ":"})
            EXPECT_TRUE(tracked.contains(part)) << part.toStdString() << "\n"
                                                << tracked.toStdString();

        // The exports propose the output folder and the group's name; the estimates are
        // written where the dialog says.
        prompts.answerFile(outDir + "/" + c.run + "_cjs_data.csv");
        action("actionCJS_Data")->trigger();
        EXPECT_EQ(prompts.last().file.dir, outDir + "/" + c.run + "_cjs_data.csv");
        QFile csv(outDir + "/" + c.run + "_cjs_data.csv");
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        EXPECT_TRUE(csv.readAll().startsWith("population,s1"));
        prompts.answerFile("");
        action("actionCovariance_matrix")->trigger();
        EXPECT_EQ(prompts.last().file.dir, outDir + "/" + c.run + "_covar.txt");
        prompts.answerFile("");
        action("actionTravel_Time_data")->trigger();
        EXPECT_TRUE(waitFor([&] { return prompts.pending() == 0; }));
        EXPECT_EQ(prompts.last().file.dir, outDir + "/" + c.run + "_tt_data.csv");
        EXPECT_EQ(prompts.messageTexts(), QStringList());
    }
    // The same capture histories under both names; only the population's name differs.
    ASSERT_EQ(histories.size(), 2u);
    EXPECT_EQ(histories[0], histories[1]);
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
    QTest::qWait(50);
    EXPECT_TRUE(w.computationThread->isRunning());
    EXPECT_TRUE(w.isRunActive());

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
    ZandorWindowImpl& w = startSlowRun({"slow", "early"});
    for (QAction* action : {w.runAction, w.loadConfigAction, w.saveConfigAction,
                            w.fileSave_run_configuration_asAction, w.restoreDefaultsAction})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(w.configWidget->isEnabled());
    EXPECT_TRUE(w.sitesDialog->isApplyBlocked());
    EXPECT_FALSE(w.sitesDialog->findChild<QPushButton*>("applyButton")->isEnabled());
    EXPECT_TRUE(w.updateManager->installBlocked());

    // "Results manager..." shows the window without copying the editor.
    ZandorSettings& settings = ZandorSettings::instance();
    w.configWidget->outDirEdit->blockSignals(true);
    w.configWidget->outDirEdit->setText("changed");
    w.configWidget->outDirEdit->blockSignals(false);
    const std::vector<ParamDef>* entries = &settings.entries;
    const std::size_t count = settings.entries.size();
    const ParamDef* firstEntry = settings.entries.data();
    w.showSummariesAction->trigger();
    EXPECT_TRUE(w.resultsManager->isVisible());
    EXPECT_EQ(settings.getString(ZandorSettings::OutputDir), "output");

    // The GUI reads the run settings while the worker runs its passes and writes each
    // pass name into outPrefix: the store never grows or moves under the reader.
    const ParamDef& prefix = settings.find("outPrefix");
    ASSERT_NE(&prefix, &Settings::emptyEntry);
    auto readSettings = [&] {
        EXPECT_EQ(settings.runCount(), 2);
        EXPECT_EQ(settings.getList(ZandorSettings::HistField).size(), 4u);
        EXPECT_EQ(settings.getString(ZandorSettings::DataDir), "data");
        EXPECT_TRUE(settings.isDefined(ZandorSettings::OutPrefix));
    };
    for (int i = 0; i < 20; ++i) {
        readSettings();
        QTest::qWait(2);
    }
    // The second pass starts while the GUI goes on reading.
    gateOpen.store(true);
    for (int i = 0; i < 20000 && w.isRunActive(); ++i) {
        readSettings();
        QTest::qWait(1);
    }
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_EQ(&settings.entries, entries);
    EXPECT_EQ(settings.entries.size(), count);
    EXPECT_EQ(settings.entries.data(), firstEntry);
    EXPECT_EQ(&settings.find("outPrefix"), &prefix);
    EXPECT_EQ(prefix.value, "early");
    EXPECT_TRUE(statusText(w).contains("Processing obs data for \"early\"..."));

    for (QAction* action : {w.runAction, w.loadConfigAction, w.saveConfigAction,
                            w.fileSave_run_configuration_asAction, w.restoreDefaultsAction})
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(w.configWidget->isEnabled());
    EXPECT_FALSE(w.sitesDialog->isApplyBlocked());
    EXPECT_FALSE(w.updateManager->installBlocked());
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
    gateOpen.store(true);
    ZandorWindowImpl& again = open();
    EXPECT_EQ(again.resultsManager->trackedPits(), QStringList({"3D9.1BF180309F"}));
    EXPECT_EQ(again.resultsManager->currentGroup(), "early");
}
