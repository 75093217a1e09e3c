// The main window with the real worker: a study defined through the editor and run to the
// Results Manager, runs that cannot start after a good one, cancelling from the menu and from
// the progress dialog, closing during a run, the run guard, two runs in a row, and runs that
// flood the status window with warnings. A run that must still be going on when the
// test acts is held at its interrogation pass until the test lets it go on.
#include "ZandorWindowFixture.h"
#include "common/FindChild.h"

#include "app/common/TextWindowSimple.h"
#include "app/editor/ConfigWidgetImpl.h"
#include "app/results/ResultsManagerImpl.h"
#include "app/sites/SitesConfigDialog.h"
#include "app/update/UpdateManagerImpl.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/ZDComputationThread.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QMap>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSysInfo>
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
#include <vector>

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

// Rows of one tagged fish at Upper Kettle Dam on a coil the sites configuration lacks: one
// warning each, "Unable to find detector for observation (line N): ...", N from 2.
QByteArray unknownCoilRows(int rows) {
    QByteArray text = "Tag Code,Obs Site,Obs Time,Coil\n";
    for (int row = 0; row < rows; ++row)
        text += "3D9.1BF180309F,UKJ,2011-05-01 10:00:00,99\n";
    return text;
}

// Counts the worker's Message events and their lines as the window receives them, and can
// post a cancel (the progress dialog's button, clicked) once a number of lines has come.
class MessageCounter : public QObject {
public:
    explicit MessageCounter(ZandorWindowImpl& window) : window(window) {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Type(ComputationEvent::Message))
            return false;
        ++events;
        lines += static_cast<const ComputationEvent*>(event)->text.count('\n') + 1;
        if (cancelAfter > 0 && lines >= cancelAfter && !cancelPosted) {
            cancelPosted = true;
            QPushButton* cancel = progressDialog(window)->findChild<QPushButton*>();
            QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
        }
        return false;
    }
    int events = 0;
    long long lines = 0;
    long long cancelAfter = 0;
    bool cancelPosted = false;

private:
    ZandorWindowImpl& window;
};

// The line numbers of the "Unable to find detector" warnings of a status text, in order.
std::vector<int> warnedLines(const QString& status) {
    static const QRegularExpression warning(
        "^Warning: Unable to find detector for observation \\(line (\\d+)\\): UKJ, 99, ",
        QRegularExpression::MultilineOption);
    std::vector<int> numbers;
    for (auto it = warning.globalMatch(status); it.hasNext();)
        numbers.push_back(it.next().captured(1).toInt());
    return numbers;
}

QString statusText(const ZandorWindowImpl& window) {
    return window.statusWindow()->text();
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
        editor(w)->updateWidget();
        action(w, "runAction")->trigger();
        EXPECT_TRUE(waitFor([&] {
            return progressDialog(w)->labelText() == "Processing obs data for \"slow\"..." &&
                   gateHeld.load();
        })) << progressDialog(w)->labelText().toStdString();
        return w;
    }

    // Opens the window on a study of one run "flood" whose interrogation rows are all warned
    // about (unknownCoilRows), with warnings on.
    ZandorWindowImpl& openFloodStudy(int rows) {
        copyFixture("mainwin/data/early.tag", "data/flood.tag");
        writeFile("data/flood.obs", unknownCoilRows(rows));
        ZandorWindowImpl& w = open();
        w.loadRunConfiguration(writeStudy("flood.zdc", {"flood"}));
        ZandorSettings::instance().setBool(ZandorSettings::Warnings, true);
        editor(w)->updateWidget();
        return w;
    }

    // The run has ended and the window has taken every event of it: after a cancel the
    // last line, "Done", comes after the end event, so the worker must have returned too.
    bool waitForIdle(ZandorWindowImpl& w) {
        if (!waitFor([&] { return !w.isRunActive() && !w.computationThread()->isRunning(); },
                     20000))
            return false;
        QCoreApplication::sendPostedEvents();
        return true;
    }

    // The window after one finished run of the study of run "early"; null when the run did
    // not end.
    ZandorWindowImpl* openAfterOneRun() {
        ZandorWindowImpl& w = open();
        w.loadRunConfiguration(writeStudy("one.zdc", {"early"}));
        editor(w)->updateWidget();
        action(w, "runAction")->trigger();
        return waitForIdle(w) ? &w : nullptr;
    }

    void TearDown() override {
        gateOpen.store(true);
        ZandorWindowFixture::TearDown();
    }

    // Every entry of the output folder, hidden ones included, with the bytes of each file.
    QMap<QString, QByteArray> outputFolder() const {
        QMap<QString, QByteArray> listing;
        const QDir folder(workPath("output"));
        for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot)) {
            QFile file(entry.filePath());
            listing[entry.fileName()] = entry.isFile() && file.open(QIODevice::ReadOnly)
                                            ? file.readAll()
                                            : QByteArray("not a file");
        }
        return listing;
    }

    // The run "slow" waits at its interrogation pass until gateOpen.
    std::atomic<bool> gateOpen{false};
    std::atomic<bool> gateHeld{false};
};

TEST_F(ZandorWindowRunTest, TwoRunsDefinedInTheEditorRunToTheResultsManager) {
    ZandorWindowImpl& w = open();
    ConfigWidgetImpl& editor = *::editor(w);
    child<QLineEdit>(&editor, "dataDirEdit")->clear();
    QTest::keyClicks(child<QLineEdit>(&editor, "dataDirEdit"), "data");
    child<QLineEdit>(&editor, "outDirEdit")->clear();
    QTest::keyClicks(child<QLineEdit>(&editor, "outDirEdit"), "output");
    auto addRun = [&](const QString& name) {
        child<QLineEdit>(&editor, "runNameEdit")->clear();
        QTest::keyClicks(child<QLineEdit>(&editor, "runNameEdit"), name);
        child<QComboBox>(&editor, "tagCombo")
            ->setCurrentIndex(child<QComboBox>(&editor, "tagCombo")->findText(name + ".tag"));
        child<QComboBox>(&editor, "obsCombo")
            ->setCurrentIndex(child<QComboBox>(&editor, "obsCombo")->findText(name + ".obs"));
        QTest::mouseClick(child<QPushButton>(&editor, "addRunButton"), Qt::LeftButton);
    };
    addRun("early");
    addRun("late");
    ASSERT_EQ(child<QTableWidget>(&editor, "runsTable")->rowCount(), 2);
    child<QTabWidget>(&editor, "tabWidget")->setCurrentWidget(child<QWidget>(&editor, "sites"));
    for (const char* site :
         {"Upper Kettle Dam", "Pine Falls Dam", "Marrow Dam", "Estuary Towed Array"}) {
        child<QComboBox>(&editor, "histFieldCombo")
            ->setCurrentIndex(child<QComboBox>(&editor, "histFieldCombo")->findText(site));
        QTest::mouseClick(child<QPushButton>(&editor, "addHistFieldButton"), Qt::LeftButton);
    }
    ASSERT_EQ(child<QListWidget>(&editor, "histFieldList")->count(), 4);

    // Each run a group of its own: the Results Manager opens on the first run.
    action(w, "runAction")->trigger();
    EXPECT_FALSE(action(w, "runAction")->isEnabled());
    EXPECT_TRUE(w.statusWindow()->isVisible());
    EXPECT_TRUE(progressDialog(w)->isVisible());
    ASSERT_TRUE(waitFor([&] { return w.resultsManager()->isVisible(); }));
    EXPECT_TRUE(action(w, "runAction")->isEnabled());
    EXPECT_FALSE(progressDialog(w)->isVisible());
    EXPECT_EQ(w.resultsManager()->currentGroup(), "early");
    const QString status = statusText(w);
    for (const char* line : {"Processing group \"early\"...", "Processing group \"late\"...",
                             "Processing obs data for \"late\"...", "Done"})
        EXPECT_TRUE(status.contains(line)) << line << "\n" << status.toStdString();
    EXPECT_EQ(progressDialog(w)->labelText(), "Processing tags with no observations...");
    EXPECT_TRUE(QFile::exists(workPath("output/early.ch")));
    EXPECT_TRUE(QFile::exists(workPath("output/late.ch")));

    // Combined: one group named by the prefix, or "composite" without one.
    w.resultsManager()->hide();
    child<QTabWidget>(&editor, "tabWidget")->setCurrentWidget(child<QWidget>(&editor, "runSetup"));
    ASSERT_TRUE(child<QCheckBox>(&editor, "groupRunsCheckBox")->isEnabled());
    child<QCheckBox>(&editor, "groupRunsCheckBox")->setChecked(true);
    // The last pass wrote its name into the prefix; without one the group is "composite".
    EXPECT_EQ(child<QLineEdit>(&editor, "outPrefixEdit")->text(), "late");
    child<QLineEdit>(&editor, "outPrefixEdit")->clear();
    action(w, "runAction")->trigger();
    ASSERT_TRUE(waitFor([&] { return w.resultsManager()->isVisible(); }));
    EXPECT_EQ(w.resultsManager()->currentGroup(), "composite");
    EXPECT_TRUE(QFile::exists(workPath("output/composite.ch")));
    EXPECT_EQ(child<QLineEdit>(&editor, "outPrefixEdit")->text(), "composite");
    EXPECT_TRUE(prompts.seen().empty());
}

TEST_F(ZandorWindowRunTest, TheExampleStudyLoadedAndRunShowsItsSurvivalEstimates) {
    for (const char* file :
         {"study.zdc", "sites_config.txt", "data/spring11.tag", "data/spring11.obs"})
        copyFixture(QString("../../examples/") + file, file);
    ZandorWindowImpl& w = open();
    prompts.answerFile(workPath("study.zdc"));
    action(w, "loadConfigAction")->trigger();
    EXPECT_EQ(w.windowTitle(), "Zandor (study.zdc)");
    ASSERT_EQ(child<QTableWidget>(editor(w), "runsTable")->rowCount(), 1);

    QWidget* runButton = child<QToolBar>(&w, "toolbar")->widgetForAction(action(w, "runAction"));
    ASSERT_NE(runButton, nullptr);
    QTest::mouseClick(runButton, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return w.resultsManager()->isVisible(); }, 20000));
    EXPECT_EQ(w.resultsManager()->currentGroup(), "spring11");
    EXPECT_TRUE(statusText(w).contains("Done")) << statusText(w).toStdString();

    // The estimates page, as the user opens it: the survival to the first dam of the 400
    // fish is near the study's true 0.82.
    auto* tabs = child<QTabWidget>(w.resultsManager(), "tabWidget");
    tabs->setCurrentWidget(child<QWidget>(tabs, "cjs"));
    QTextEdit* page = child<QTextEdit>(w.resultsManager(), "cjsTextEdit");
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

// Adult mode as the editor offers it (the migration year chosen, its field empty) runs, and
// so does a year or a date that came with blanks around it, which is stored without them.
TEST_F(ZandorWindowRunTest, AdultModeRunsWithoutAYearAndWithPastedBlanks) {
    struct Case {
        const char* what;
        const char* radio;
        const char* field;
        const char* typed;
        int key;
        std::string stored;
    };
    const Case cases[] = {
        {"no migration year", "migrationYearRadio", "migrYearEdit", "",
         ZandorSettings::MigrationYear, ""},
        {"a year and a blank", "migrationYearRadio", "migrYearEdit", "2002 ",
         ZandorSettings::MigrationYear, "2002"},
        {"a pasted cut-off date", "juvCutoffRadio", "juvCutoffEdit", " 2002-06-15 ",
         ZandorSettings::JuvenileCutoffDate, "2002-06-15"},
    };
    ZandorWindowImpl& w = open();
    prompts.answerFile(writeStudy("adult.zdc", {"early"}));
    action(w, "loadConfigAction")->trigger();
    ConfigWidgetImpl& editor = *::editor(w);
    child<QTabWidget>(&editor, "tabWidget")
        ->setCurrentWidget(child<QWidget>(&editor, "adultCriteria"));
    auto* assumeJuvenile = child<QCheckBox>(&editor, "assumeJuvenileCheckBox");
    ASSERT_TRUE(assumeJuvenile->isChecked());
    // On the box itself: the widget is wider than its box and text.
    const auto onBox = [](QWidget* button) { return QPoint(6, button->height() / 2); };
    QTest::mouseClick(assumeJuvenile, Qt::LeftButton, {}, onBox(assumeJuvenile));
    ASSERT_FALSE(assumeJuvenile->isChecked());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* radio = child<QRadioButton>(&editor, c.radio);
        QTest::mouseClick(radio, Qt::LeftButton, {}, onBox(radio));
        ASSERT_TRUE(radio->isChecked());
        auto* field = child<QLineEdit>(&editor, c.field);
        ASSERT_TRUE(field->isEnabled());
        field->clear();
        QTest::keyClicks(field, c.typed);
        w.resultsManager()->hide();
        action(w, "runAction")->trigger();
        ASSERT_TRUE(waitFor([&] { return w.resultsManager()->isVisible(); }));
        EXPECT_TRUE(prompts.seen().size() == 1) << prompts.messageTexts().join('\n').toStdString();
        EXPECT_EQ(ZandorSettings::instance().getString(c.key), c.stored);
        EXPECT_TRUE(ZandorSettings::instance().getBool(ZandorSettings::AdultModeSwitch));
        EXPECT_TRUE(QFile::exists(workPath("output/early.ch")));
    }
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
        action(w, "loadConfigAction")->trigger();
        EXPECT_EQ(child<QLineEdit>(editor(w), "dataDirEdit")->text(), dataDir);
        action(w, "runAction")->trigger();
        ASSERT_TRUE(waitFor([&] { return w.resultsManager()->isVisible(); }, 20000))
            << statusText(w).toStdString();
        ResultsManagerImpl& results = *w.resultsManager();
        auto* tabs = child<QTabWidget>(&results, "tabWidget");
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
            {"summary", child<QTextBrowser>(&results, "summaryTextBrowser"), c.run + ".err"},
            {"data", child<QTextBrowser>(&results, "dataTextBrowser"), c.run + ".obs"},
            {"errors", child<QTextEdit>(&results, "errorsTextEdit"), "Error Summary"},
            {"travelTime", child<QTextEdit>(&results, "ttTextEdit"), "Arithmetic means"},
            {"cjs", child<QTextEdit>(&results, "cjsTextEdit"), "Survival Probabilities"},
        };
        for (const auto& page : pages) {
            tabs->setCurrentWidget(child<QWidget>(tabs, page.page));
            EXPECT_TRUE(waitFor([&] { return page.view->toPlainText().contains(page.shows); }))
                << page.page << ": " << page.view->toPlainText().toStdString();
        }
        for (const char* kind : {"Observations\nNA", "Tags\nNA"})
            EXPECT_FALSE(
                child<QTextBrowser>(&results, "dataTextBrowser")->toPlainText().contains(kind))
                << child<QTextBrowser>(&results, "dataTextBrowser")->toPlainText().toStdString();
        // A file's link shows the file, from the output folder and from the data folder.
        const QUrl obsLink = QUrl::fromEncoded(QUrl::toPercentEncoding(c.run + ".obs"));
        emit child<QTextBrowser>(&results, "dataTextBrowser")->anchorClicked(obsLink);
        EXPECT_TRUE(child<QTextBrowser>(&results, "dataTextBrowser")
                        ->toPlainText()
                        .startsWith("Tag Code,Obs Site"));
        tabs->setCurrentIndex(0);
        const QUrl ttLink = QUrl::fromEncoded(QUrl::toPercentEncoding(c.run + ".dd"));
        emit child<QTextBrowser>(&results, "summaryTextBrowser")->anchorClicked(ttLink);
        EXPECT_TRUE(child<QTextBrowser>(&results, "summaryTextBrowser")
                        ->toPlainText()
                        .startsWith("pitcode rel"));

        // The tracker finds the tag in the capture histories and in the input files.
        tabs->setCurrentIndex(5);
        child<QComboBox>(&results, "pitComboBox")->setEditText(tag);
        child<QCheckBox>(&results, "trackerDetailCheckBox")->setChecked(true);
        QTest::mouseClick(child<QPushButton>(&results, "goButton"), Qt::LeftButton);
        const QString tracked = child<QTextEdit>(&results, "trackerTextEdit")->toPlainText();
        for (const QString& part :
             {c.run + ".ch:", c.run + ".obs:", c.run + ".tag:", QString("RELEASE"), c.run + ":"})
            EXPECT_TRUE(tracked.contains(part)) << part.toStdString() << "\n"
                                                << tracked.toStdString();

        // The exports propose the output folder and the group's name; the estimates are
        // written where the dialog says.
        prompts.answerFile(outDir + "/" + c.run + "_cjs_data.csv");
        child<QAction>(&results, "actionCJS_Data")->trigger();
        EXPECT_EQ(prompts.last().file.dir, outDir + "/" + c.run + "_cjs_data.csv");
        QFile csv(outDir + "/" + c.run + "_cjs_data.csv");
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        EXPECT_TRUE(csv.readAll().startsWith("population,s1"));
        prompts.answerFile("");
        child<QAction>(&results, "actionCovariance_matrix")->trigger();
        EXPECT_EQ(prompts.last().file.dir, outDir + "/" + c.run + "_covar.txt");
        prompts.answerFile("");
        child<QAction>(&results, "actionTravel_Time_data")->trigger();
        EXPECT_TRUE(waitFor([&] { return prompts.pending() == 0; }));
        EXPECT_EQ(prompts.last().file.dir, outDir + "/" + c.run + "_tt_data.csv");
        EXPECT_EQ(prompts.messageTexts(), QStringList());
    }
    // The same capture histories under both names; only the population's name differs.
    ASSERT_EQ(histories.size(), 2u);
    EXPECT_EQ(histories[0], histories[1]);
}

// After a good run, a run that cannot start changes nothing in the output folder and says
// why: an input file that cannot be read in a box at Run, before the worker starts, and
// another run writing to the folder in the worker's box. The status window says so too, and
// the Results Manager is not brought back; once the folder is free, Run works again.
TEST_F(ZandorWindowRunTest, AfterAGoodRunARunThatCannotStartChangesNothingAndSaysWhy) {
    ZandorWindowImpl& w = open();
    w.loadRunConfiguration(writeStudy("two.zdc", {"early", "late"}));
    editor(w)->updateWidget();
    action(w, "runAction")->trigger();
    ASSERT_TRUE(waitForIdle(w));
    ASSERT_TRUE(w.resultsManager()->isVisible());
    const QMap<QString, QByteArray> results = outputFolder();
    ASSERT_TRUE(results.contains("early.ch") && results.contains("late.cfg")) << results.size();
    w.resultsManager()->hide();
    const QString status = statusText(w);

    struct Case {
        const char* what;
        QString file;
        bool folder; // a folder in the file's place, else nothing
        QString text;
    };
    const Case cases[] = {
        {"interrogation file moved away", "data/late.obs", false,
         "The interrogation file \"data/late.obs\" of run \"late\" does not exist."},
        {"tagging file a folder", "data/early.tag", true,
         "The tagging file \"data/early.tag\" of run \"early\" is not a regular file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = workPath(c.file);
        ASSERT_TRUE(QFile::rename(path, path + ".away"));
        if (c.folder)
            ASSERT_TRUE(QDir().mkdir(path));
        prompts.answerMessage();
        action(w, "runAction")->trigger();
        EXPECT_EQ(prompts.last().message.title, "Zandor");
        EXPECT_EQ(prompts.last().message.icon, QMessageBox::Critical);
        EXPECT_EQ(prompts.last().message.text, c.text);
        EXPECT_FALSE(w.computationThread()->isRunning());
        EXPECT_TRUE(action(w, "runAction")->isEnabled());
        EXPECT_FALSE(w.resultsManager()->isVisible());
        EXPECT_EQ(statusText(w), status);
        EXPECT_EQ(outputFolder(), results);
        if (c.folder)
            ASSERT_TRUE(QDir().rmdir(path));
        ASSERT_TRUE(QFile::rename(path + ".away", path));
    }

    // Another run holds the folder: the worker refuses before its first pass.
    QLockFile other(workPath("output/.zandor.lock"));
    ASSERT_TRUE(other.tryLock(0));
    const QMap<QString, QByteArray> locked = outputFolder();
    prompts.answerMessage();
    action(w, "runAction")->trigger();
    ASSERT_TRUE(waitForIdle(w));
    const QString refusal = "Run canceled: Another run is writing to the output folder "
                            "\"output\" (process " +
                            QString::number(QCoreApplication::applicationPid()) + " on host \"" +
                            QSysInfo::machineHostName() + "\").";
    EXPECT_EQ(prompts.messageTexts().last(), refusal.toHtmlEscaped());
    EXPECT_EQ(prompts.last().message.icon, QMessageBox::Critical);
    EXPECT_EQ(statusText(w), status + "\n" + refusal + "\nDone");
    EXPECT_TRUE(action(w, "runAction")->isEnabled());
    EXPECT_FALSE(progressDialog(w)->isVisible());
    EXPECT_FALSE(w.resultsManager()->isVisible());
    EXPECT_EQ(outputFolder(), locked);

    other.unlock();
    action(w, "runAction")->trigger();
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_TRUE(w.resultsManager()->isVisible());
    EXPECT_EQ(outputFolder().keys(), results.keys());
}

TEST_F(ZandorWindowRunTest, TwoQuickRunsInARowBothStart) {
    ZandorWindowImpl* ran = openAfterOneRun();
    ASSERT_NE(ran, nullptr);
    ZandorWindowImpl& w = *ran;
    // At once, while the worker may still be returning from the first run.
    action(w, "runAction")->trigger();
    EXPECT_TRUE(w.isRunActive());
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_EQ(statusText(w).count("Done"), 2) << statusText(w).toStdString();
    EXPECT_TRUE(w.resultsManager()->isVisible());
}

// The tag tracker is built only on request: a run again replaces the group's files, and the
// page says so above the report it keeps, until the tag is searched again.
TEST_F(ZandorWindowRunTest, AfterARunAgainTheTrackerSaysItsReportIsOutOfDate) {
    ZandorWindowImpl* ran = openAfterOneRun();
    ASSERT_NE(ran, nullptr);
    ZandorWindowImpl& w = *ran;
    ResultsManagerImpl& results = *w.resultsManager();
    auto* tabs = child<QTabWidget>(&results, "tabWidget");
    tabs->setCurrentWidget(child<QWidget>(tabs, "tracker"));
    auto* codes = child<QComboBox>(&results, "pitComboBox");
    codes->setEditText("3D9.1BF18030A6");
    QTest::keyClick(codes, Qt::Key_Return);
    auto* view = child<QTextEdit>(&results, "trackerTextEdit");
    ASSERT_TRUE(waitFor([&] { return view->toPlainText().contains("BYPASS"); }))
        << view->toPlainText().toStdString();
    auto* line = child<QLabel>(&results, "trackerStaleLabel");
    EXPECT_TRUE(line->isHidden());
    const QString report = view->toPlainText();

    action(w, "runAction")->trigger();
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_TRUE(waitFor([&] { return !line->isHidden(); }));
    EXPECT_EQ(line->text(), "The group's results have changed since this search; press Go to "
                            "search again.");
    EXPECT_EQ(view->toPlainText(), report);

    QTest::mouseClick(child<QPushButton>(&results, "goButton"), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return line->isHidden(); }));
    EXPECT_TRUE(prompts.seen().empty()) << prompts.messageTexts().join('\n').toStdString();
}

TEST_F(ZandorWindowRunTest, CancelFromTheMenuAsksAndEndsTheRun) {
    ZandorWindowImpl& w = startSlowRun();
    // No keeps the run going.
    prompts.answerMessage(QMessageBox::No);
    action(w, "cancelRunAction")->trigger();
    EXPECT_EQ(prompts.last().message.text, "Cancel run?");
    EXPECT_EQ(prompts.last().message.icon, QMessageBox::Information);
    EXPECT_EQ(prompts.last().message.buttons, QMessageBox::Yes | QMessageBox::No);
    QTest::qWait(50);
    EXPECT_TRUE(w.computationThread()->isRunning());
    EXPECT_TRUE(w.isRunActive());

    prompts.answerMessage(QMessageBox::Yes);
    prompts.answerMessage(); // the worker's "Run canceled"
    action(w, "cancelRunAction")->trigger();
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_EQ(prompts.last().message.text, "Run canceled");
    EXPECT_TRUE(statusText(w).contains("Run canceled"));
    EXPECT_TRUE(action(w, "runAction")->isEnabled());
    EXPECT_FALSE(progressDialog(w)->isVisible());
    EXPECT_FALSE(w.resultsManager()->isVisible());
    EXPECT_FALSE(QFile::exists(workPath("output/slow.ch")));
}

TEST_F(ZandorWindowRunTest, TheProgressDialogsCancelButtonCancelsWithoutAsking) {
    ZandorWindowImpl& w = startSlowRun();
    QPushButton* cancel = progressDialog(w)->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    prompts.answerMessage(); // "Run canceled"
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitForIdle(w));
    EXPECT_EQ(prompts.messageTexts(), QStringList({"Run canceled"}));
    EXPECT_FALSE(progressDialog(w)->isVisible());
    // It does not come back by itself afterwards.
    QTest::qWait(progressDialog(w)->minimumDuration() + 300);
    EXPECT_FALSE(progressDialog(w)->isVisible());
}

TEST_F(ZandorWindowRunTest, TheRunGuardHoldsOffEveryChangeOfTheSettingsUntilTheRunEnds) {
    ZandorWindowImpl& w = startSlowRun({"slow", "early"});
    const QList<QAction*> guarded = {
        action(w, "runAction"), action(w, "loadConfigAction"), action(w, "saveConfigAction"),
        action(w, "fileSave_run_configuration_asAction"), action(w, "restoreDefaultsAction")};
    auto* sitesDialog = child<SitesConfigDialog>(&w, "SitesConfigDialog");
    auto* updateManager = child<UpdateManagerImpl>(&w, "UpdateManager");
    for (QAction* action : guarded)
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    EXPECT_FALSE(editor(w)->isEnabled());
    EXPECT_TRUE(sitesDialog->isApplyBlocked());
    EXPECT_FALSE(sitesDialog->findChild<QPushButton*>("applyButton")->isEnabled());
    EXPECT_TRUE(updateManager->installBlocked());

    // "Results manager..." shows the window without copying the editor.
    ZandorSettings& settings = ZandorSettings::instance();
    child<QLineEdit>(editor(w), "outDirEdit")->blockSignals(true);
    child<QLineEdit>(editor(w), "outDirEdit")->setText("changed");
    child<QLineEdit>(editor(w), "outDirEdit")->blockSignals(false);
    const std::vector<ParamDef>* entries = &settings.entries;
    const std::size_t count = settings.entries.size();
    const ParamDef* firstEntry = settings.entries.data();
    action(w, "showSummariesAction")->trigger();
    EXPECT_TRUE(w.resultsManager()->isVisible());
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

    for (QAction* action : guarded)
        EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    EXPECT_TRUE(editor(w)->isEnabled());
    EXPECT_FALSE(sitesDialog->isApplyBlocked());
    EXPECT_FALSE(updateManager->installBlocked());
}

TEST_F(ZandorWindowRunTest, ClosingDuringARunAsksAndYesEndsTheProgramWithoutABox) {
    // The results of an earlier run of the group, which a run ended with the program leaves.
    writeFile("output/slow.ch", "earlier\n");
    writeFile("output/slow.cfg", "earlier\n");
    const QMap<QString, QByteArray> earlier = outputFolder();
    ZandorWindowImpl& w = startSlowRun();
    QSignalSpy closed(&w, &ZandorWindowImpl::closed);
    w.statusWindow()->show();

    prompts.answerMessage(QMessageBox::No);
    action(w, "exitAction")->trigger();
    EXPECT_EQ(prompts.last().message.text, "Currently processing run. Cancel anyway?");
    EXPECT_EQ(prompts.last().message.buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.computationThread()->isRunning());
    EXPECT_EQ(closed.count(), 0);

    prompts.answerMessage(QMessageBox::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.computationThread()->isRunning());
    EXPECT_EQ(closed.count(), 1);
    // The run's last events were dropped: no "Run canceled" box on the way out (an
    // unexpected box fails the test).
    QTest::qWait(100);
    EXPECT_EQ(prompts.messageTexts(), QStringList({"Currently processing run. Cancel anyway?",
                                                   "Currently processing run. Cancel anyway?"}));
    window.reset();
    EXPECT_EQ(outputFolder(), earlier);
}

TEST_F(ZandorWindowRunTest, ClosingWhileIdleClosesAtOnce) {
    ZandorWindowImpl& w = open();
    QSignalSpy closed(&w, &ZandorWindowImpl::closed);
    w.statusWindow()->show();
    action(w, "exitAction")->trigger();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(prompts.seen().empty());
}

TEST_F(ZandorWindowRunTest, TheWindowGoingDuringARunStopsTheWorkerAndKeepsTheResultsState) {
    ZandorWindowImpl& w = startSlowRun();
    w.resultsManager()->addPitCodes({"3D9.1BF180309F"});
    writeFile("output/early.ch", "x\n");
    w.resultsManager()->refreshGroupList();
    w.resultsManager()->selectGroup("early");
    ZDComputationThread* worker = w.computationThread();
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
    EXPECT_EQ(again.resultsManager()->trackedPits(), QStringList({"3D9.1BF180309F"}));
    EXPECT_EQ(again.resultsManager()->currentGroup(), "early");
}

// A flood of warnings through the worker's own events: every line reaches the status window
// once and in order, in far fewer events than lines, and "Done" and the Results Manager
// come after the last of them.
TEST_F(ZandorWindowRunTest, AFloodOfWarningsReachesTheStatusWindowLineByLineInOrder) {
    const int rows = 20000;
    ZandorWindowImpl& w = openFloodStudy(rows);
    MessageCounter counter(w);
    action(w, "runAction")->trigger();
    ASSERT_TRUE(waitForIdle(w));

    const QString status = statusText(w);
    const std::vector<int> numbers = warnedLines(status);
    ASSERT_EQ(numbers.size(), std::size_t(rows));
    for (int i = 0; i < rows; ++i)
        ASSERT_EQ(numbers[std::size_t(i)], i + 2) << "warning " << i;
    EXPECT_TRUE(status.startsWith("Zandor - PIT tag data processor\n"
                                  "-------------------------------\n\n"
                                  "Processing group \"flood\"...\n"))
        << status.left(300).toStdString();
    EXPECT_TRUE(status.endsWith("\nDone")) << status.right(300).toStdString();
    EXPECT_GT(counter.lines, rows);
    EXPECT_LT(counter.events, rows / 10);
    EXPECT_TRUE(w.resultsManager()->isVisible());
    EXPECT_EQ(w.resultsManager()->currentGroup(), "flood");
    EXPECT_TRUE(prompts.seen().empty());
}

// A cancel posted to the window while a flood of warnings is coming in ends the run: the
// worker cannot run far ahead of the window, so it is still reading when the cancel comes.
// The lines before the cancel are all there, in order, then "Run canceled" and "Done".
TEST_F(ZandorWindowRunTest, ACancelPostedDuringAFloodOfWarningsEndsTheRun) {
    const int rows = 200000;
    ZandorWindowImpl& w = openFloodStudy(rows);
    MessageCounter counter(w);
    counter.cancelAfter = 10000;
    prompts.answerMessage(); // "Run canceled"
    action(w, "runAction")->trigger();
    ASSERT_TRUE(waitForIdle(w));

    EXPECT_TRUE(counter.cancelPosted);
    EXPECT_EQ(prompts.messageTexts(), QStringList({"Run canceled"}));
    const QString status = statusText(w);
    const std::vector<int> numbers = warnedLines(status);
    ASSERT_GE(numbers.size(), std::size_t(counter.cancelAfter));
    EXPECT_LT(numbers.size(), std::size_t(rows / 2));
    for (std::size_t i = 0; i < numbers.size(); ++i)
        ASSERT_EQ(numbers[i], int(i) + 2) << "warning " << i;
    EXPECT_TRUE(status.endsWith("\nRun canceled\nDone")) << status.right(300).toStdString();
    EXPECT_FALSE(w.resultsManager()->isVisible());
    EXPECT_FALSE(QFile::exists(workPath("output/flood.ch")));
    EXPECT_TRUE(action(w, "runAction")->isEnabled());
}
