// The main window without a run: the first start, loading and saving run configurations,
// the guards of Run and Cancel, the worker's events as posted events, the sites viewer,
// the manual, the About box and the external updater.
#include "ZandorWindowFixture.h"
#include "common/FindChild.h"

#include "app/common/TextWindowSimple.h"
#include "app/convert/DataConverterImpl.h"
#include "app/editor/ConfigWidgetImpl.h"
#include "app/main/InfoDialog.h"
#include "app/results/CjsPage.h"
#include "app/results/ErrorsPage.h"
#include "app/results/ResultsManagerImpl.h"
#include "app/sites/SitesConfigDialog.h"
#include "app/update/UpdateManagerImpl.h"
#include "config/ProgramVersion.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/ZDComputationThread.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>

namespace {

// Turns a menu's or toolbar's actions into their texts, in order, with "-" for each separator, so
// that a whole menu can be checked against one string list.
QStringList actionTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QString("-") : action->text());
    return texts;
}

// Reads one key of the system settings singleton. The start-up checks use isValid() to tell a key
// that was never stored from one stored as an empty string.
QVariant system(ZDSystemSettings::Key key) {
    return ZDSystemSettings::instance().value(key);
}

// Returns the whole text the status window holds, which is its fixed two-line header followed by
// every line appended since.
QString statusText(const ZandorWindowImpl& window) {
    return window.statusWindow()->text();
}

} // namespace

// Adds to the shared window fixture a way to feed worker events to the window without starting a
// run.
class ZandorWindowTest : public ZandorWindowFixture {
protected:
    // Posts one event the way the worker would, then flushes the window's posted events at once,
    // so the handler has run before the next expectation. Without sendPostedEvents the event would
    // wait for a later turn of the event loop. maximum matters only for range events and value
    // only for progress events.
    void post(ComputationEvent::Kind kind, const QString& source, const QString& text = QString(),
              int maximum = 0, int value = 0) {
        QCoreApplication::postEvent(window.get(),
                                    new ComputationEvent(kind, source, text, maximum, value));
        QCoreApplication::sendPostedEvents(window.get());
    }
};

TEST_F(ZandorWindowTest, FirstStartShowsTheRunSetupTabAnEmptyRunsTableAndTheToolbar) {
    ZandorWindowImpl& w = open();
    EXPECT_EQ(w.windowTitle(), "Zandor");
    EXPECT_EQ(w.objectName(), "ZandorWindow");
    EXPECT_EQ(w.centralWidget(), editor(w));
    EXPECT_EQ(child<QTabWidget>(editor(w), "tabWidget")->currentWidget()->objectName(), "runSetup");
    EXPECT_EQ(child<QTabWidget>(editor(w), "tabWidget")->tabText(0), "Run Setup");
    QTableWidget* runs = child<QTableWidget>(editor(w), "runsTable");
    EXPECT_EQ(runs->rowCount(), 0);
    // This is an ASSERT because the loop below reads five header items, and a missing column would
    // give a null item.
    ASSERT_EQ(runs->columnCount(), 5);
    QStringList heads;
    for (int c = 0; c < 5; ++c)
        heads << runs->horizontalHeaderItem(c)->text();
    EXPECT_EQ(heads, QStringList({"Population Name", "Tag File", "Interrogation File",
                                  "Recapture File", "Mortality File"}));

    // Menus and toolbar as the user sees them.
    EXPECT_EQ(actionTexts(child<QMenuBar>(&w, "menuBar")->actions()),
              QStringList({"File", "Edit", "Sites", "Output", "Help"}));
    EXPECT_EQ(actionTexts(child<QMenu>(&w, "menuFile")->actions()),
              QStringList({"Run Zandor", "Cancel run", "-", "Load run configuration file...",
                           "Save run configuration", "Save run configuration as...", "-", "Exit"}));
    EXPECT_EQ(actionTexts(child<QMenu>(&w, "menuEdit")->actions()),
              QStringList({"Restore defaults"}));
    EXPECT_EQ(
        actionTexts(child<QMenu>(&w, "menuData")->actions()),
        QStringList({"Select active sites configuration...", "Show current sites configuration...",
                     "-", "Check for configuration updates..."}));
    EXPECT_EQ(actionTexts(child<QMenu>(&w, "menuOutput")->actions()),
              QStringList({"Show status window...", "-", "Results manager..."}));
    EXPECT_EQ(actionTexts(child<QMenu>(&w, "menuHelp")->actions()),
              QStringList({"Manual...", "Check for updates", "-", "About..."}));
    const QList<QAction*> tools = child<QToolBar>(&w, "toolbar")->actions();
    // Only the first two of the three toolbar actions are compared by identity.
    ASSERT_EQ(tools.size(), 3);
    EXPECT_EQ(tools[0], action(w, "runAction"));
    EXPECT_EQ(tools[1], action(w, "actionUpdate_available"));
    EXPECT_FALSE(action(w, "actionUpdate_available")->isVisible());
    EXPECT_FALSE(action(w, "runAction")->icon().isNull());
    EXPECT_EQ(action(w, "runAction")->whatsThis(),
              "Run the program using the current configuration.");
    // The data converter has an action but no way to it.
    EXPECT_EQ(action(w, "actionData_converter")->text(), "Data converter...");
    // An empty associatedObjects list means no menu or toolbar holds the action, so the user
    // cannot trigger it.
    EXPECT_TRUE(action(w, "actionData_converter")->associatedObjects().isEmpty());

    // Without doc/index.html and without an updater.
    EXPECT_FALSE(action(w, "showManualAction")->isVisible());
    EXPECT_EQ(w.manualWindow(), nullptr);
    // With no executable updater found, the check action is disabled and the window creates no
    // QProcess child.
    EXPECT_FALSE(action(w, "checkForUpdatesAction")->isEnabled());
    EXPECT_EQ(w.findChild<QProcess*>(), nullptr);

    EXPECT_EQ(w.statusWindow()->windowTitle(), "Zandor Status");
    EXPECT_EQ(statusText(w), "Zandor - PIT tag data processor\n"
                             "-------------------------------\n");
    EXPECT_FALSE(w.statusWindow()->isVisible());
    EXPECT_EQ(w.computationThread()->name(), "CaptHist");
    // At start the Version key is written from programVersion.
    EXPECT_EQ(system(ZDSystemSettings::Version).toString(), QLatin1String(programVersion));
    // No stored run configuration: nothing loaded, nothing remembered.
    EXPECT_FALSE(system(ZDSystemSettings::Configfile).isValid());
    EXPECT_FALSE(system(ZDSystemSettings::Datadir).isValid());
    EXPECT_TRUE(ZandorSettings::instance().currentFile.empty());
    // The working folder's sites configuration was read, without a box.
    EXPECT_EQ(SitesConfig::instance().sites().size(), 4u);
    EXPECT_TRUE(prompts.seen().empty());

    // The progress dialog never shows by itself, not even after its usual delay.
    QTest::qWait(progressDialog(w)->minimumDuration() + 300);
    EXPECT_FALSE(progressDialog(w)->isVisible());
}

// Both shared-folder variables are unset before the window opens, so the sites lookup can only
// find the file in the working folder.
TEST_F(ZandorWindowTest, StartUpWithoutSharedFolderVariablesReadsTheWorkingFolderSitesFile) {
    const QByteArray programData = qgetenv("ProgramData");
    qunsetenv("ProgramData");
    qunsetenv("ALLUSERSPROFILE");
    ZandorWindowImpl& w = open();
    // ProgramData is put back as soon as the window exists, so only start-up ran without it.
    qputenv("ProgramData", programData);
    EXPECT_TRUE(prompts.seen().empty());
    EXPECT_EQ(SitesConfig::instance().sites().size(), 4u);
    // The history combo has one entry per site, which shows the editor was filled from the four
    // sites that were read.
    EXPECT_EQ(child<QComboBox>(editor(w), "histFieldCombo")->count(), 4);
}

TEST_F(ZandorWindowTest, LoadSaveAndSaveAsThenARestartShowsTheSameValues) {
    const QString study = writeStudy("study/one.zdc", {"early"});
    ZandorWindowImpl& w = open();
    // Both stale flags are cleared first, so the test can see whether a load marks the errors page
    // stale again.
    w.resultsManager()->setStale(false);
    w.resultsManager()->findChild<ErrorsPage*>()->setStale(false);

    // A cancelled dialog changes nothing.
    prompts.answerFile("");
    action(w, "loadConfigAction")->trigger();
    EXPECT_EQ(w.windowTitle(), "Zandor");
    EXPECT_FALSE(w.resultsManager()->findChild<ErrorsPage*>()->isStale());

    // A successful load stores the loaded path in both Configfile and Datadir. Datadir holds the
    // file's path, not its folder.
    prompts.answerFile(study);
    action(w, "loadConfigAction")->trigger();
    EXPECT_EQ(prompts.last().file.kind, FileRequest::Open);
    EXPECT_EQ(prompts.last().file.filter, "Zandor Config (*.zdc);;All files (*.*)");
    EXPECT_EQ(w.windowTitle(), "Zandor (one.zdc)");
    EXPECT_EQ(system(ZDSystemSettings::Configfile).toString(), study);
    EXPECT_EQ(system(ZDSystemSettings::Datadir).toString(), study);
    EXPECT_EQ(child<QTableWidget>(editor(w), "runsTable")->rowCount(), 1);
    EXPECT_EQ(child<QTableWidget>(editor(w), "runsTable")->item(0, 0)->text(), "early");
    EXPECT_EQ(child<QLineEdit>(editor(w), "dataDirEdit")->text(), "data");
    EXPECT_EQ(child<QListWidget>(editor(w), "histFieldList")->count(), 4);
    // A load marks the errors page stale, so it is refreshed before it is shown next.
    EXPECT_TRUE(w.resultsManager()->findChild<ErrorsPage*>()->isStale());

    // Save As: ".zdc" added to a name without a dot (the working folder's name has one, so
    // the name is relative); the title follows, datadir does not.
    child<QLineEdit>(editor(w), "outDirEdit")->setText("results");
    // "saved/copy" is relative to the working folder, and the folder is created so that the save
    // can succeed.
    prompts.answerFile("saved/copy");
    QDir(workDir).mkpath("saved");
    action(w, "fileSave_run_configuration_asAction")->trigger();
    // The Save As dialog opens at the Datadir value, which is the study loaded above, not at the
    // current file.
    EXPECT_EQ(prompts.last().file.dir, study);
    const QString copy = "saved/copy.zdc";
    ASSERT_TRUE(QFile::exists(copy));
    EXPECT_EQ(w.windowTitle(), "Zandor (copy.zdc)");
    EXPECT_EQ(system(ZDSystemSettings::Configfile).toString(), copy);
    // Save As moves Configfile and the title to the new file, while Datadir keeps pointing at the
    // study that was loaded.
    EXPECT_EQ(system(ZDSystemSettings::Datadir).toString(), study);

    // Save writes the current file again, with what the editor shows now.
    child<QLineEdit>(editor(w), "outDirEdit")->setText("results2");
    action(w, "saveConfigAction")->trigger();
    {
        // The block closes the file before the restart below reads the configuration again.
        QFile file(copy);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("<outputDir>results2</outputDir>"));
    }
    EXPECT_EQ(w.windowTitle(), "Zandor (copy.zdc)");

    // A restart: the run settings of a fresh process, the stored configuration loaded.
    window.reset();
    ZandorSettings::instance().setDefaults(true);
    ZandorSettings::instance().currentFile.clear();
    ZandorWindowImpl& again = open();
    // The start-up load fills the editor and currentFile, yet the title stays plain "Zandor".
    EXPECT_EQ(again.windowTitle(), "Zandor");
    EXPECT_EQ(child<QTableWidget>(editor(again), "runsTable")->rowCount(), 1);
    EXPECT_EQ(child<QLineEdit>(editor(again), "outDirEdit")->text(), "results2");
    // currentFile holds the relative path exactly as Save As stored it.
    EXPECT_EQ(QString::fromLatin1(ZandorSettings::instance().currentFile.c_str()), copy);
}

// Unfixed run-setting entries as name=value texts.
static QStringList unfixedEntries() {
    // Fixed entries are left out, so comparing two lists shows whether any user-editable run
    // setting changed.
    QStringList entries;
    for (const ParamDef& entry : ZandorSettings::instance().entries)
        if (!entry.fixed)
            entries << QString::fromLatin1((entry.name + "=" + entry.value).c_str());
    return entries;
}

// The box a file that is no run configuration gives: the file and the reason of the load.
static QString loadFailureText(const QString& path) {
    // A separate Settings object loads the same file to get the loader's own reason, so the
    // expected box text is built from lastError rather than hard-coded. The EXPECT_FALSE confirms
    // the file really fails to load.
    Settings probe;
    EXPECT_FALSE(probe.load(QFile::encodeName(path).toStdString())) << path.toStdString();
    return "Unable to load run configuration file \"" + path + "\".\n" +
           QString::fromLatin1(probe.lastError.c_str());
}

TEST_F(ZandorWindowTest, LoadingAFileThatIsNoRunConfigurationSaysWhyAndChangesNothing) {
    const QString study = writeStudy("one.zdc", {"early"});
    prompts.answerFile(study);
    ZandorWindowImpl& w = open();
    action(w, "loadConfigAction")->trigger();
    ASSERT_EQ(w.windowTitle(), "Zandor (one.zdc)");
    // The line edit is changed without being applied, to show that a refused load does not reload
    // the editor over it.
    child<QLineEdit>(editor(w), "outDirEdit")
        ->setText("edited"); // an edit not yet applied stays too
    w.resultsManager()->setStale(false);
    w.resultsManager()->findChild<ErrorsPage*>()->setStale(false);
    const QStringList settingsBefore = unfixedEntries();

    // Each fixture is one kind of file that is not a run configuration, as its name says, and the
    // last one does not exist at all. Each must give the same kind of box and leave every piece of
    // state as it was.
    for (const char* name : {"zdc/empty.zdc", "zdc/utf16.zdc", "zdc/binary.zdc", "zdc/cut_off.zdc",
                             "zdc/text_without_entries.zdc", "zdc/notes_with_colons.txt",
                             "zdc/run_info_file.zdc", "zdc/no_such_file.zdc"}) {
        // Tags any failure with the fixture name, since all iterations run the same checks.
        SCOPED_TRACE(name);
        const QString path = fixture(name);
        prompts.answerFile(path);
        // A message answer is queued for the critical box that each refused load raises.
        prompts.answerMessage();
        action(w, "loadConfigAction")->trigger();
        const MessageRequest& box = prompts.last().message;
        EXPECT_EQ(box.icon, QMessageBox::Critical);
        EXPECT_EQ(box.title, "Zandor");
        EXPECT_EQ(box.format, Qt::PlainText);
        EXPECT_EQ(box.text, loadFailureText(path));
        EXPECT_EQ(w.windowTitle(), "Zandor (one.zdc)");
        EXPECT_EQ(system(ZDSystemSettings::Configfile).toString(), study);
        EXPECT_EQ(system(ZDSystemSettings::Datadir).toString(), study);
        EXPECT_EQ(QFile::decodeName(ZandorSettings::instance().currentFile.c_str()), study);
        EXPECT_EQ(unfixedEntries(), settingsBefore);
        EXPECT_EQ(child<QLineEdit>(editor(w), "outDirEdit")->text(), "edited");
        EXPECT_EQ(child<QTableWidget>(editor(w), "runsTable")->rowCount(), 1);
        EXPECT_FALSE(w.resultsManager()->findChild<ErrorsPage*>()->isStale());
    }

    // The next File > Save asks nothing and writes the file loaded last, never one refused.
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // A refused file is copied into the working folder, where a wrong save could overwrite it. It
    // is then offered as the last load attempt.
    copyFixture("zdc/notes_with_colons.txt", "notes.txt");
    const QByteArray notes = bytesOf(workPath("notes.txt"));
    prompts.answerFile(workPath("notes.txt"));
    prompts.answerMessage();
    action(w, "loadConfigAction")->trigger();
    const std::size_t asked = prompts.seen().size();
    action(w, "saveConfigAction")->trigger();
    // The prompt count is unchanged, so Save opened no dialog.
    EXPECT_EQ(prompts.seen().size(), asked);
    // The refused file's bytes are untouched, and the study received the pending "edited" value.
    // So Save writes the editor's current state to the last file that loaded successfully.
    EXPECT_EQ(bytesOf(workPath("notes.txt")), notes);
    EXPECT_TRUE(bytesOf(study).contains("<outputDir>edited</outputDir>"));
}

// A stored Configfile that no longer loads gives one critical box while the window is built. The
// run settings stay at their defaults, and Configfile is cleared so the next start does not try
// again.
TEST_F(ZandorWindowTest, AStoredRunConfigurationThatNoLongerLoadsIsSaidOnceAtStartUp) {
    // The XML breaks off in the middle of an element, so the loader must refuse it.
    const QString broken = writeFile("broken.zdc", "<?xml version=\"1.0\"?>\n<zandor>\n <da");
    ZDSystemSettings::instance().setValue(ZDSystemSettings::Configfile, broken);
    ZDSystemSettings::instance().setValue(ZDSystemSettings::Datadir, broken);
    const QStringList defaults = unfixedEntries();
    prompts.answerMessage();
    ZandorWindowImpl& w = open();
    ASSERT_EQ(prompts.seen().size(), 1u);
    EXPECT_EQ(prompts.last().message.icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.last().message.title, "Zandor");
    EXPECT_EQ(prompts.last().message.text, loadFailureText(broken));
    EXPECT_EQ(w.windowTitle(), "Zandor");
    EXPECT_EQ(unfixedEntries(), defaults);
    EXPECT_TRUE(ZandorSettings::instance().currentFile.empty());
    // Clearing Configfile to an empty string is what stops a retry. Datadir keeps the broken path
    // for the next file dialog.
    EXPECT_TRUE(system(ZDSystemSettings::Configfile).toString().isEmpty());
    EXPECT_EQ(system(ZDSystemSettings::Datadir).toString(), broken);

    // The next start tries nothing.
    window.reset();
    open();
    EXPECT_EQ(prompts.seen().size(), 1u);
}

TEST_F(ZandorWindowTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTitleAndConfigFile) {
    const QString study = writeStudy("one.zdc", {"early"});
    ZDSystemSettings::instance().setValue(ZDSystemSettings::Configfile, study);
    ZandorWindowImpl& w = open();
    // Loading directly, not through the menu, uses up no queued file answer.
    w.loadRunConfiguration(study);

    // The target lies inside folders that do not exist, so writing it must fail.
    const QString target = workPath("no/such/folder/x.zdc");
    prompts.answerFile(target);
    prompts.answerMessage();
    action(w, "fileSave_run_configuration_asAction")->trigger();
    const MessageRequest& box = prompts.last().message;
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.title, "Zandor");
    // The box names the chosen path as given, and neither the title nor Configfile moves to it.
    EXPECT_EQ(box.text, "Unable to save run configuration file \"" + target + "\".");
    EXPECT_EQ(box.format, Qt::PlainText);
    EXPECT_EQ(w.windowTitle(), "Zandor (one.zdc)");
    EXPECT_EQ(system(ZDSystemSettings::Configfile).toString(), study);

    // Save over a file that can no longer be written.
    QFile::remove(study);
    // A folder now sits at the current file's path, so Save, which writes that path without
    // asking, cannot open it for writing.
    QDir(workDir).mkpath("one.zdc"); // a folder where the file was
    prompts.answerMessage();
    action(w, "saveConfigAction")->trigger();
    EXPECT_EQ(prompts.last().message.text,
              "Unable to save run configuration file \"" + study + "\".");
    EXPECT_EQ(system(ZDSystemSettings::Configfile).toString(), study);
}

// With no current file, Save falls back to a Save dialog. A dot anywhere in the chosen path, here
// in the folder v1.2, keeps the name as given, so the file is "plain" with no ".zdc" added.
// Compare "saved/copy" above, which did get the extension.
TEST_F(ZandorWindowTest, SaveWithoutCurrentFileAsksForANameAndANameWithADottedFolderKeepsIt) {
    ZandorWindowImpl& w = open();
    ASSERT_TRUE(ZandorSettings::instance().currentFile.empty());
    QDir(workDir).mkpath("v1.2");
    prompts.answerFile(workPath("v1.2/plain"));
    action(w, "saveConfigAction")->trigger();
    EXPECT_EQ(prompts.last().file.kind, FileRequest::Save);
    EXPECT_TRUE(QFile::exists(workPath("v1.2/plain")));
    EXPECT_EQ(w.windowTitle(), "Zandor (plain)");
}

TEST_F(ZandorWindowTest, RestoreDefaultsAsksFirst) {
    ZandorWindowImpl& w = open();
    w.loadRunConfiguration(writeStudy("one.zdc", {"early"}));
    // The editor is refreshed from the run settings after the direct load, so the table shows the
    // loaded run before the test starts.
    editor(w)->updateWidget();
    ASSERT_EQ(child<QTableWidget>(editor(w), "runsTable")->rowCount(), 1);

    // Answering Cancel must leave both the table and the run settings unchanged.
    prompts.answerMessage(QMessageBox::Cancel);
    action(w, "restoreDefaultsAction")->trigger();
    const MessageRequest& box = prompts.last().message;
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.title, "Zandor");
    EXPECT_EQ(box.text, "Return settings to defaults?");
    EXPECT_EQ(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(child<QTableWidget>(editor(w), "runsTable")->rowCount(), 1);

    prompts.answerMessage(QMessageBox::Ok);
    action(w, "restoreDefaultsAction")->trigger();
    EXPECT_EQ(child<QTableWidget>(editor(w), "runsTable")->rowCount(), 0);
    // Answering Ok clears the runs in the run settings as well as in the table.
    EXPECT_EQ(ZandorSettings::instance().runCount(), 0);
}

// Run first copies the editor into the run settings and then checks them. Each failed check raises
// a critical box and starts no thread. Cancel with no run raises its own box.
TEST_F(ZandorWindowTest, RunAndCancelRefuseWithoutRunsSitesOrARun) {
    ZandorWindowImpl& w = open();
    // No runs: the editor was copied into the run settings all the same.
    child<QLineEdit>(editor(w), "outDirEdit")->setText("elsewhere");
    prompts.answerMessage();
    action(w, "runAction")->trigger();
    EXPECT_EQ(prompts.last().message.text, "No runs defined!");
    EXPECT_EQ(prompts.last().message.icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.last().message.title, "Zandor");
    // The output folder reached the run settings even though Run then refused for lack of runs.
    EXPECT_EQ(ZandorSettings::instance().getString(ZandorSettings::OutputDir), "elsewhere");
    EXPECT_FALSE(w.computationThread()->isRunning());
    EXPECT_TRUE(action(w, "runAction")->isEnabled());

    // A run but no juvenile site: the check's own message.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<zandor>\n <dataDir>data</dataDir>\n"
                     " <runsTable>early</runsTable>\n <runsTable>early.tag</runsTable>\n"
                     " <runsTable>early.obs</runsTable>\n <runsTable>none</runsTable>\n"
                     " <runsTable>none</runsTable>\n</zandor>\n";
    w.loadRunConfiguration(writeFile("nosites.zdc", xml));
    editor(w)->updateWidget();
    // A copy is validated so that the singleton is left alone. Its lastError supplies the expected
    // box text, and the ASSERT confirms this configuration fails the check.
    ZandorSettings probe = ZandorSettings::instance();
    ASSERT_FALSE(probe.validate());
    prompts.answerMessage();
    action(w, "runAction")->trigger();
    EXPECT_EQ(prompts.last().message.text, QString::fromLatin1(probe.lastError.c_str()));
    EXPECT_EQ(prompts.last().message.icon, QMessageBox::Critical);
    EXPECT_FALSE(w.computationThread()->isRunning());
    EXPECT_FALSE(w.statusWindow()->isVisible());
    EXPECT_FALSE(progressDialog(w)->isVisible());

    prompts.answerMessage();
    action(w, "cancelRunAction")->trigger();
    EXPECT_EQ(prompts.last().message.text, "No run to cancel!");
    EXPECT_EQ(prompts.last().message.icon, QMessageBox::Critical);
    // The progress dialog's Cancel while idle asks nothing.
    w.cancelRun();
    // Calling cancelRun while idle leaves the thread status at StatusOk.
    EXPECT_EQ(w.computationThread()->status(), ComputationThread::StatusOk);
}

// Every input file is checked before anything is written. One missing interrogation file refuses
// the whole run, and the box names the file by the relative path given in the configuration.
TEST_F(ZandorWindowTest, RunWithAnInputFileThatCannotBeReadSaysWhichAndStartsNothing) {
    ZandorWindowImpl& w = open();
    w.loadRunConfiguration(writeStudy("study.zdc", {"early", "late"}));
    editor(w)->updateWidget();
    // The results of an earlier run, and the second run's interrogation file moved away.
    writeFile("output/early.ch", "earlier\n");
    ASSERT_TRUE(QFile::remove(workPath("data/late.obs")));

    prompts.answerMessage();
    action(w, "runAction")->trigger();
    ASSERT_EQ(prompts.seen().size(), 1u);
    const MessageRequest& box = prompts.last().message;
    EXPECT_EQ(box.title, "Zandor");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, "The interrogation file \"data/late.obs\" of run \"late\" does not exist.");
    EXPECT_FALSE(w.computationThread()->isRunning());
    EXPECT_TRUE(action(w, "runAction")->isEnabled());
    EXPECT_FALSE(w.statusWindow()->isVisible());
    EXPECT_FALSE(progressDialog(w)->isVisible());
    // The output folder holds exactly the earlier file, including hidden entries, and its content
    // is unchanged.
    EXPECT_EQ(
        QDir(workPath("output")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{"early.ch"});
    QFile earlier(workPath("output/early.ch"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), "earlier\n");
}

// Each worker event kind is shown to reach its own target: the status window, the progress dialog,
// message boxes, the run action or the Results Manager. An event's source name decides whether it
// ends a run.
TEST_F(ZandorWindowTest, PostedWorkerEventsDriveStatusBoxesProgressAndTheResultsManager) {
    ZandorWindowImpl& w = open();
    progressDialog(w)->show();

    post(ComputationEvent::Message, "CaptHist", "Reading tag data for \"early\"...");
    post(ComputationEvent::Message, "CaptHist", QString());
    post(ComputationEvent::Message, "CaptHist", "");
    // The expected text is the header, one blank line and the one text line. The null and the
    // empty message add no further line.
    EXPECT_EQ(statusText(w), "Zandor - PIT tag data processor\n"
                             "-------------------------------\n\n"
                             "Reading tag data for \"early\"...\n");

    post(ComputationEvent::Label, "CaptHist", "Processing obs data for \"early\"...");
    EXPECT_EQ(progressDialog(w)->labelText(), "Processing obs data for \"early\"...");
    // For a range event only maximum is used, and for the progress event below only value is used.
    post(ComputationEvent::ProgressRange, "CaptHist", QString(), 250);
    EXPECT_EQ(progressDialog(w)->maximum(), 250);
    post(ComputationEvent::Progress, "CaptHist", QString(), 0, 40);
    EXPECT_EQ(progressDialog(w)->value(), 40);

    // An error: a status line and a box of its own, no parent and no title; the file names
    // in it stay text, the engine's own emphasis stays bold.
    prompts.answerMessage();
    // The error text holds a quoted file name containing characters that are special in HTML, next
    // to a strong element from the engine.
    post(ComputationEvent::Error, "CaptHist",
         "Run canceled: Unable to open file \"a<b>&c.obs\". Check <strong>this</strong>.");
    const MessageRequest& box = prompts.last().message;
    EXPECT_EQ(box.parent, nullptr);
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.format, Qt::RichText);
    EXPECT_EQ(box.buttons, QMessageBox::Ok);
    // The file name's quotes, angle brackets and ampersand are escaped as entities, while the
    // strong tags are kept, so the rich-text box shows the name literally.
    EXPECT_EQ(box.text, "Run canceled: Unable to open file &quot;a&lt;b&gt;&amp;c.obs&quot;. "
                        "Check <strong>this</strong>.");
    // The status line reads as the box does, the file name as it is.
    EXPECT_TRUE(
        statusText(w).endsWith("Run canceled: Unable to open file \"a<b>&c.obs\". Check this."))
        << statusText(w).toStdString();
    const QString before = statusText(w);
    prompts.answerMessage();
    // An error with null text adds no status line but still raises a box, which makes the count
    // reach two.
    post(ComputationEvent::Error, "CaptHist", QString());
    EXPECT_EQ(statusText(w), before);
    EXPECT_EQ(prompts.seen().size(), 2u);

    // Unknown kinds are ignored.
    QCoreApplication::postEvent(&w, new QEvent(QEvent::Type(1010)));
    QCoreApplication::sendPostedEvents(&w);

    // An end event of another thread leaves the run state alone but reloads the editor.
    ZandorSettings& settings = ZandorSettings::instance();
    // The run action is disabled to stand for a run in progress, and OutputDir is set straight in
    // the run settings to detect whether the editor reloads.
    action(w, "runAction")->setEnabled(false);
    settings.set(ZandorSettings::OutputDir, "from-settings");
    // A Finished event whose source is not the computation thread keeps the run state, the
    // progress dialog and the Results Manager as they were. It only refreshes the editor from the
    // run settings.
    post(ComputationEvent::Finished, "DataConverter");
    EXPECT_FALSE(action(w, "runAction")->isEnabled());
    EXPECT_TRUE(progressDialog(w)->isVisible());
    EXPECT_FALSE(w.resultsManager()->isVisible());
    EXPECT_EQ(child<QLineEdit>(editor(w), "outDirEdit")->text(), "from-settings");

    // Canceled from the worker: idle again, no Results Manager.
    post(ComputationEvent::Canceled, "CaptHist");
    EXPECT_TRUE(action(w, "runAction")->isEnabled());
    EXPECT_FALSE(progressDialog(w)->isVisible());
    EXPECT_FALSE(w.resultsManager()->isVisible());

    // Finished: the group is outPrefix when runs are combined, else the first run's name.
    struct Case {
        bool combined;
        const char* expected;
    };
    // In both cases both possible group files exist, so the chosen group depends only on the
    // combined flag. The run action is disabled beforehand so that re-enabling can be observed.
    for (const Case& c : {Case{true, "composite"}, Case{false, "early"}}) {
        writeFile("output/early.ch", "x\n");
        writeFile("output/composite.ch", "x\n");
        w.loadRunConfiguration(writeStudy("two.zdc", {"early", "late"}, c.combined));
        settings.set(ZandorSettings::OutPrefix, "composite");
        w.resultsManager()->hide();
        w.resultsManager()->setStale(false);
        action(w, "runAction")->setEnabled(false);
        post(ComputationEvent::Finished, "CaptHist");
        EXPECT_TRUE(action(w, "runAction")->isEnabled());
        EXPECT_TRUE(w.resultsManager()->isVisible());
        EXPECT_EQ(w.resultsManager()->currentGroup(), c.expected) << c.combined;
        // After a Finished event the combined page is marked stale, so it reloads the new output.
        EXPECT_TRUE(w.resultsManager()->findChild<CjsPage*>()->isStale());
    }
}

TEST_F(ZandorWindowTest, SitesViewerShowsTheReportDateAndTheConfigurationAndFollowsChanges) {
    // The clock is fixed, so the report line is predictable. It is formatted as month/day/year
    // followed by a 24-hour time.
    Clock::set([] { return QDateTime(QDate(2005, 3, 7), QTime(14, 5, 9)); });
    ZandorWindowImpl& w = open();
    // The viewer is built on first use, not at start-up.
    EXPECT_EQ(w.sitesConfigWindow(), nullptr);
    action(w, "showSitesConfigAction")->trigger();
    ASSERT_NE(w.sitesConfigWindow(), nullptr);
    EXPECT_EQ(w.sitesConfigWindow()->windowTitle(), "Zandor Sites Configuration");
    EXPECT_TRUE(w.sitesConfigWindow()->isVisible());
    std::ostringstream config;
    config << SitesConfig::instance();
    const QString expected =
        "#\n# report date: 03/07/2005 14:05:09\n" + QString::fromLatin1(config.str().c_str());
    EXPECT_EQ(w.sitesConfigWindow()->browser()->toPlainText().toStdString(),
              expected.toStdString());

    // Closed, then another sites configuration: the text follows, the viewer stays hidden.
    w.sitesConfigWindow()->close();
    QByteArray other = "site: zz\n{\n  name: Zed Dam\n  riverk: 10\n  stage: juvenile\n}\n";
    writeFile("other_sites.txt", other);
    SitesConfigDialog* sitesDialog = child<SitesConfigDialog>(&w, "SitesConfigDialog");
    sitesDialog->findChild<QCheckBox*>("altSitesConfigCheckBox")->setChecked(true);
    sitesDialog->findChild<QLineEdit*>("sitesConfigEdit")->setText(workPath("other_sites.txt"));
    sitesDialog->findChild<QPushButton*>("applyButton")->click();
    EXPECT_FALSE(w.sitesConfigWindow()->isVisible());
    EXPECT_TRUE(w.sitesConfigWindow()->browser()->toPlainText().contains("site: zz"));
    EXPECT_FALSE(w.sitesConfigWindow()->browser()->toPlainText().contains("site: uk"));
    // The editor's site lists followed too.
    EXPECT_EQ(child<QComboBox>(editor(w), "histFieldCombo")->count(), 1);
}

// Copies every HTML page of the program's documentation into the working folder's doc folder. The
// manual window exists only when doc/index.html is there, as the first-start test shows the
// opposite.
TEST_F(ZandorWindowTest, TheManualOpensOnTheProgramsOwnPagesAndEveryLinkResolves) {
    const QString docSource = QString::fromLatin1(ZANDOR_TEST_DATA) + "/../../doc";
    QDir(workDir).mkpath("doc");
    QStringList pages = QDir(docSource).entryList({"*.html"}, QDir::Files);
    ASSERT_TRUE(pages.contains("index.html"));
    for (const QString& page : pages)
        copyFixture("../../doc/" + page, "doc/" + page);
    ZandorWindowImpl& w = open();
    ASSERT_NE(w.manualWindow(), nullptr);
    EXPECT_TRUE(action(w, "showManualAction")->isVisible());
    EXPECT_TRUE(action(w, "showManualAction")->isEnabled());
    EXPECT_EQ(w.manualWindow()->windowTitle(), "Tarvex Manual");
    EXPECT_FALSE(w.manualWindow()->isVisible());
    action(w, "showManualAction")->trigger();
    EXPECT_TRUE(w.manualWindow()->isVisible());
    QTextBrowser* browser = w.manualWindow()->browser();
    EXPECT_TRUE(browser->toPlainText().startsWith("Zandor manual"));

    // Every page linked from the contents opens, also after the editor has pointed the
    // shared search paths at the study's folders.
    editor(w)->updateMimeFactory();
    // Captures every double-quoted href. Each must name one of the copied pages, so pages link to
    // one another only by plain file name, without anchors or external links.
    const QRegularExpression link("href=\"([^\"]+)\"");
    for (const QString& page : pages) {
        QFile file(workPath("doc/" + page));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            EXPECT_TRUE(pages.contains(target))
                << page.toStdString() << " -> " << target.toStdString();
        }
    }
    // A relative source opens the running page, which begins with the contents line.
    browser->setSource(QUrl("running.html"));
    EXPECT_TRUE(browser->toPlainText().startsWith("Contents\nRunning"))
        << browser->toPlainText().left(60).toStdString();
}

TEST_F(ZandorWindowTest, AboutBoxShowsTheStoredVersion) {
    ZandorWindowImpl& w = open();
    QString title;
    QString version;
    bool modalParent = false;
    // The callback receives the dialog in place of running it. It records the title, whether the
    // window is the parent and the version label, then reports Accepted.
    prompts.answerDialog([&](QDialog* dialog) {
        title = dialog->windowTitle();
        modalParent = dialog->parentWidget() == &w;
        if (auto* info = qobject_cast<InfoDialog*>(dialog))
            version = info->findChild<QLabel*>("versionLabel")->text();
        return int(QDialog::Accepted);
    });
    action(w, "showInfoAction")->trigger();
    EXPECT_EQ(title, "About Zandor");
    EXPECT_TRUE(modalParent);
    EXPECT_EQ(version, QLatin1String(programVersion));
}

// The updater is taken only from the updater folder, which resolves to bin under the working
// folder here. It must be executable, is started once at open with /silent, and is started again
// with /checknow on demand.
TEST_F(ZandorWindowTest, TheUpdaterIsStartedFromTheProgramsFolderWithItsArguments) {
    // One in the working folder is never started.
    const QByteArray script = "#!/bin/sh\necho \"$@\" >> \"$(dirname \"$0\")/args.txt\"\n";
    writeFile("updater.exe", script);
    QFile::setPermissions(workPath("updater.exe"), QFile::ReadOwner | QFile::ExeOwner);
    {
        ZandorWindowImpl& w = open();
        EXPECT_FALSE(action(w, "checkForUpdatesAction")->isEnabled());
        EXPECT_TRUE(w.updaterProgram().isEmpty());
        action(w, "checkForUpdatesAction")->trigger();
        EXPECT_EQ(w.findChild<QProcess*>(), nullptr);
        // The window is destroyed inside the block so that the next open builds a new one, which
        // probes for the updater again.
        window.reset();
    }
    // Nor one that is not executable.
    writeFile("bin/updater.exe", script);
    {
        ZandorWindowImpl& w = open();
        EXPECT_FALSE(action(w, "checkForUpdatesAction")->isEnabled());
        window.reset();
    }
    // Only now is the copy in bin executable, so it is found and the action is enabled.
    QFile::setPermissions(workPath("bin/updater.exe"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ZandorWindowImpl& w = open();
    EXPECT_EQ(w.updaterProgram(), workPath("bin/updater.exe"));
    EXPECT_TRUE(action(w, "checkForUpdatesAction")->isEnabled());
    const QString args = workPath("bin/args.txt");
    auto recorded = [&] {
        QFile file(args);
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    // The process runs asynchronously, so the test polls until the start-up call has recorded
    // "/silent".
    ASSERT_TRUE(waitFor([&] { return recorded() == "/silent\n"; })) << recorded().toStdString();
    // The test waits for the first process to exit before triggering again, so the second line
    // follows the first.
    ASSERT_TRUE(waitFor([&] { return w.findChild<QProcess*>()->state() == QProcess::NotRunning; }));
    action(w, "checkForUpdatesAction")->trigger();
    EXPECT_TRUE(waitFor([&] { return recorded() == "/silent\n/checknow\n"; }))
        << recorded().toStdString();
    // No args.txt in the working folder proves the copy there never ran.
    EXPECT_FALSE(QFile::exists(workPath("args.txt")));

    // Without an override the updater is looked for beside the program.
    ZandorWindowImpl::setUpdaterFolder(QString());
    EXPECT_EQ(ZandorWindowImpl::defaultUpdaterProgram(),
              QCoreApplication::applicationDirPath() + "/updater.exe");
}

TEST_F(ZandorWindowTest, TheUpdateManagerIsReachedFromTheMenuAndTheIndicatorAndReloadsTheSites) {
    ZandorWindowImpl& w = open();
    // The window owns its update manager, which is found by type among its children.
    UpdateManagerImpl* updateManager = onlyChild<UpdateManagerImpl>(&w);
    ASSERT_NE(updateManager, nullptr);
    EXPECT_EQ(updateManager->objectName(), "UpdateManager");
    EXPECT_EQ(updateManager->parent(), &w);

    // Emitting the status signal directly drives the toolbar indicator, without any network check.
    emit updateManager->updateStatus(UpdateManagerImpl::UpdateAvailable);
    EXPECT_TRUE(action(w, "actionUpdate_available")->isVisible());
    emit updateManager->updateStatus(UpdateManagerImpl::NoUpdate);
    EXPECT_FALSE(action(w, "actionUpdate_available")->isVisible());

    action(w, "showUpdateManagerAction")->trigger();
    EXPECT_TRUE(updateManager->isVisible());
    updateManager->hide();
    action(w, "actionUpdate_available")->trigger();
    EXPECT_TRUE(updateManager->isVisible());

    SitesConfigDialog* sitesDialog = child<SitesConfigDialog>(&w, "SitesConfigDialog");
    action(w, "editSitesConfigAction")->trigger();
    EXPECT_TRUE(sitesDialog->isVisible());
    // The sites dialog opens non-modal, so the main window stays usable while it is shown.
    EXPECT_FALSE(sitesDialog->isModal());

    // A replaced sites file is read again, and the viewer follows.
    action(w, "showSitesConfigAction")->trigger();
    writeFile("sites_config.txt", "site: zz\n{\n  name: Zed Dam\n  riverk: 10\n}\n");
    // The update signal makes the window read the working folder's sites file again, which now has
    // one site.
    emit updateManager->sitesConfigUpdated();
    EXPECT_EQ(SitesConfig::instance().sites().size(), 1u);
    EXPECT_TRUE(w.sitesConfigWindow()->browser()->toPlainText().contains("name: Zed Dam"));
}

TEST_F(ZandorWindowTest, ResultsManagerActionCopiesTheEditorFirstWhenIdle) {
    ZandorWindowImpl& w = open();
    // The signals are blocked so the new text does not reach the run settings through the editor's
    // change handlers. The settings then hold a different value, to be overwritten by the action.
    child<QLineEdit>(editor(w), "outDirEdit")->blockSignals(true);
    child<QLineEdit>(editor(w), "outDirEdit")->setText("output");
    child<QLineEdit>(editor(w), "outDirEdit")->blockSignals(false);
    ZandorSettings::instance().set(ZandorSettings::OutputDir, "elsewhere");
    writeFile("output/early.ch", "x\n");
    action(w, "showSummariesAction")->trigger();
    // Opening the Results Manager while idle first copied the editor into the run settings.
    EXPECT_EQ(ZandorSettings::instance().getString(ZandorSettings::OutputDir), "output");
    EXPECT_TRUE(w.resultsManager()->isVisible());
    // The Results Manager has no parent, so it is a top-level window.
    EXPECT_EQ(w.resultsManager()->parent(), nullptr);
}

TEST_F(ZandorWindowTest, TheDataConverterIsBuiltOnFirstUseAndFeedsTheEditorsFileLists) {
    ZandorWindowImpl& w = open();
    w.loadRunConfiguration(writeStudy("one.zdc", {"early"}));
    // The converter does not exist until its action is first triggered.
    EXPECT_EQ(w.findChild<DataConverterImpl*>(), nullptr);
    action(w, "actionData_converter")->trigger();
    DataConverterImpl* converter = w.findChild<DataConverterImpl*>();
    ASSERT_NE(converter, nullptr);
    EXPECT_EQ(converter->parent(), &w);
    EXPECT_TRUE(converter->isVisible());
    // Opening it showed the loaded configuration in the editor first.
    EXPECT_EQ(child<QLineEdit>(editor(w), "dataDirEdit")->text(), "data");
    action(w, "actionData_converter")->trigger();
    // A second trigger reuses the same converter instead of building another one.
    EXPECT_EQ(w.findChildren<DataConverterImpl*>(), QList<DataConverterImpl*>({converter}));

    // A new tag file in the data folder does not show up in the combo until the converter signals
    // that data was converted. The signal then makes the editor rescan its file lists.
    writeFile("data/converted_v4.tag", "Tag Code,Release Date,Release Site\n");
    EXPECT_EQ(child<QComboBox>(editor(w), "tagCombo")->findText("converted_v4.tag"), -1);
    emit converter->dataConverted();
    EXPECT_NE(child<QComboBox>(editor(w), "tagCombo")->findText("converted_v4.tag"), -1);
}
