// The configuration editor's Run Setup page: adding and deleting runs, the right-click file
// menus, the data-file lists, and the folder fields and choosers.
#include "ConfigWidgetTest.h"

#include "app/editor/RunChecks.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>
#include <vector>

using Key = ZandorSettings::Key;

class ConfigWidgetRunsTest : public ConfigWidgetTest {
protected:
    // Clears the name field and then types the new name with real key clicks, so the field's
    // handlers see each character. It sets both file combos by text and presses Add. It checks
    // nothing itself: callers read the prompts, numRuns and the table to see whether the run went
    // in.
    void addRun(const QString& name, const QString& tag, const QString& obs) {
        auto* nameEdit = child<QLineEdit>(editor.get(), "runNameEdit");
        nameEdit->clear();
        QTest::keyClicks(nameEdit, name);
        child<QComboBox>(editor.get(), "tagCombo")->setCurrentText(tag);
        child<QComboBox>(editor.get(), "obsCombo")->setCurrentText(obs);
        QTest::mouseClick(child<QPushButton>(editor.get(), "addRunButton"), Qt::LeftButton);
    }
    // Types text that QTest's key clicks cannot spell (beyond ASCII), one key at a time.
    static void typeText(QWidget* field, const QString& text) {
        // QTest::keyClicks maps each character to a key code. Sending Key_unknown with the
        // character as the event text delivers any character, such as one outside Latin-1, as
        // typed text.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // Looks the table up by object name on every call, so it always reaches the open editor's
    // current table.
    QTableWidget* runsTable() const { return child<QTableWidget>(editor.get(), "runsTable"); }
    // Clicks the centre of the row's column-1 cell in viewport coordinates, which is where the
    // table's mouse handling expects them. Passing Qt::ShiftModifier extends the selection from
    // the last clicked row, as the delete test does.
    void clickRow(int r, Qt::KeyboardModifiers modifiers = {}) {
        const QRect cell = runsTable()->visualItemRect(runsTable()->item(r, 1));
        QTest::mouseClick(runsTable()->viewport(), Qt::LeftButton, modifiers, cell.center());
    }
    // Gives a viewport-relative point, the form rightClick and the viewport mouse clicks take.
    QPoint cellCentre(int r, int c) {
        return runsTable()->visualItemRect(runsTable()->item(r, c)).center();
    }
};

// Each step gives the refusal text expected, or an empty text when the run is accepted. The order
// of the steps pins the order of the checks: duplicate files come before an empty name, and an
// empty name comes before a duplicate name.
TEST_F(ConfigWidgetRunsTest, AddRunChecksInTheirOrder) {
    for (const char* name : {"data/a.tag", "data/b.tag", "data/a.obs", "data/b.obs"})
        writeFile(name, "");
    ConfigWidgetImpl& w = open();
    auto* runNameEdit = child<QLineEdit>(&w, "runNameEdit");
    struct Step {
        const char* name;
        const char* tag;
        const char* obs;
        const char* message; // empty: the run is added
        // Null means the step does not check where focus lands after the refusal.
        QWidget* focus;
    };
    // Row numbers in duplicate messages count from 1. Step two matches Run1, which sits at table
    // row 0, and reports row 1. The later Run3 step matches run1, at table row 1, and reports row
    // 2.
    const std::vector<Step> steps = {
        {"Run1", "a.tag", "a.obs", "", nullptr},
        // The same files win over an empty name.
        {"", "a.tag", "a.obs", "Duplicate run defined at row 1.", nullptr},
        {"", "b.tag", "a.obs", "No population name given.", runNameEdit},
        {"Run1", "b.tag", "a.obs", "Duplicate population name found.", runNameEdit},
        // Names that differ in case are different names.
        {"run1", "b.tag", "a.obs", "", nullptr},
        {"Run3", "b.tag", "a.obs", "Duplicate run defined at row 2.", nullptr},
        {"Run3", "b.tag", "b.obs", "", nullptr},
    };
    // Counts only accepted steps, so runs - 1 is the table row of the run just added.
    int runs = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.name) + " " + step.tag + " " + step.obs);
        // The count before the click lets the step check that exactly one box was shown.
        const std::size_t before = prompts.seen().size();
        const bool refused = *step.message != '\0';
        // The answer is queued before the click, because the box is shown during the click itself.
        if (refused)
            prompts.answerMessage();
        // Focus starts on the widget, so a move of focus onto the offending field by the refusal
        // shows up in focusWidget.
        w.setFocus();
        addRun(step.name, step.tag, step.obs);
        if (refused) {
            ASSERT_EQ(prompts.seen().size(), before + 1);
            EXPECT_EQ(prompts.last().message.text, step.message);
            EXPECT_EQ(prompts.last().message.title, "Zandor");
            EXPECT_EQ(prompts.last().message.parent, &w);
            if (step.focus) {
                EXPECT_EQ(w.focusWidget(), step.focus);
            }
        } else {
            ++runs;
            EXPECT_EQ(row(child<QTableWidget>(&w, "runsTable"), runs - 1),
                      QStringList({step.name, step.tag, step.obs, "none", "none"}));
            EXPECT_EQ(runNameEdit->text(), step.name); // kept for the next run
        }
        EXPECT_EQ(w.numRuns(), runs);
    }
    // updateSettings writes the table out as one flat list of five cells per run, in row order:
    // three accepted runs give 15 strings.
    w.updateSettings();
    EXPECT_EQ(stored(Key::RunsTable),
              QStringList({"Run1", "a.tag", "a.obs", "none", "none", "run1", "b.tag", "a.obs",
                           "none", "none", "Run3", "b.tag", "b.obs", "none", "none"}));
}

// An empty file cell would end the stored runs list, losing this run and all after it.
TEST_F(ConfigWidgetRunsTest, AddRunRefusesAMissingTagOrInterrogationFile) {
    // Each folder holds only one kind of file. Pointing the data folder at one of them leaves the
    // other kind's combo empty.
    writeFile("obsonly/a.obs", "");
    writeFile("tagonly/a.tag", "");
    settings().set(Key::DataDir, "obsonly");
    ConfigWidgetImpl& w = open();
    auto* tagCombo = child<QComboBox>(&w, "tagCombo");
    // Nothing matches an empty text, so addRun leaves the tag combo empty and the run has no tag
    // file.
    ASSERT_TRUE(tagCombo->currentText().isEmpty());
    prompts.answerMessage();
    addRun("Run1", "", "a.obs");
    EXPECT_EQ(prompts.last().message.text, "No tag file selected.");
    EXPECT_EQ(w.focusWidget(), tagCombo);

    // Changing the folder text refills the lists from tagonly, so now the interrogation combo is
    // the empty one.
    child<QLineEdit>(&w, "dataDirEdit")->setText("tagonly");
    prompts.answerMessage();
    addRun("Run1", "a.tag", "");
    EXPECT_EQ(prompts.last().message.text, "No interrogation file selected.");
    EXPECT_EQ(w.focusWidget(), child<QComboBox>(&w, "obsCombo"));
    // Neither refused run reached the table or the run count.
    EXPECT_EQ(w.numRuns(), 0);
    EXPECT_EQ(child<QTableWidget>(&w, "runsTable")->rowCount(), 0);
}

TEST_F(ConfigWidgetRunsTest, CombineBoxFollowsTheRunCountAndDeleteTakesEverySelectedRow) {
    for (const char* name : {"data/a.tag", "data/b.tag", "data/a.obs", "data/b.obs"})
        writeFile(name, "");
    // The stored choice is on before the editor opens. The box shows it only once there are at
    // least two runs.
    settings().set(Key::GroupRuns, "1");
    ConfigWidgetImpl& w = open();
    auto* groupRunsCheckBox = child<QCheckBox>(&w, "groupRunsCheckBox");
    auto* deleteRunButton = child<QPushButton>(&w, "deleteRunButton");
    auto* runsTable = child<QTableWidget>(&w, "runsTable");
    EXPECT_FALSE(groupRunsCheckBox->isChecked());
    addRun("R1", "a.tag", "a.obs");
    EXPECT_FALSE(groupRunsCheckBox->isChecked());
    addRun("R2", "a.tag", "b.obs");
    EXPECT_TRUE(groupRunsCheckBox->isEnabled());
    EXPECT_TRUE(groupRunsCheckBox->isChecked()); // the stored choice
    addRun("R3", "b.tag", "a.obs");
    addRun("R4", "b.tag", "b.obs");
    ASSERT_EQ(w.numRuns(), 4);

    // A click on row 0 and a Shift-click on row 2 select rows 0 to 2, so Delete takes three runs
    // and leaves R4. With one run left, the box is unchecked and disabled again.
    clickRow(0);
    clickRow(2, Qt::ShiftModifier);
    QTest::mouseClick(deleteRunButton, Qt::LeftButton);
    EXPECT_EQ(w.numRuns(), 1);
    ASSERT_EQ(runsTable->rowCount(), 1);
    EXPECT_EQ(row(runsTable, 0)[0], "R4");
    EXPECT_FALSE(groupRunsCheckBox->isChecked());
    EXPECT_FALSE(groupRunsCheckBox->isEnabled());

    // Nothing selected: nothing goes.
    runsTable->clearSelection();
    QTest::mouseClick(deleteRunButton, Qt::LeftButton);
    EXPECT_EQ(w.numRuns(), 1);
}

// "TALLEN" has one pass per run: a second run added under it leaves the combine box off.
TEST_F(ConfigWidgetRunsTest, UnderTallenAddingRunsLeavesTheCombineBoxDisabled) {
    for (const char* name : {"data/a.tag", "data/a.obs", "data/b.obs"})
        writeFile(name, "");
    settings().set(Key::GroupRuns, "1");
    ConfigWidgetImpl& w = open();
    auto* dravoVersionCombo = child<QComboBox>(&w, "dravoVersionCombo");
    auto* groupRunsCheckBox = child<QCheckBox>(&w, "groupRunsCheckBox");
    // The version is picked by finding the index of its text. findText returns -1 if the text is
    // absent.
    dravoVersionCombo->setCurrentIndex(dravoVersionCombo->findText("TALLEN"));
    addRun("R1", "a.tag", "a.obs");
    addRun("R2", "a.tag", "b.obs");
    ASSERT_EQ(w.numRuns(), 2);
    EXPECT_FALSE(groupRunsCheckBox->isEnabled());
    EXPECT_TRUE(groupRunsCheckBox->isChecked()); // the stored choice, kept for other formats
    // Leaving TALLEN enables the box again, still checked from the stored choice.
    dravoVersionCombo->setCurrentIndex(dravoVersionCombo->findText("DRAVO2"));
    EXPECT_TRUE(groupRunsCheckBox->isEnabled());
}

// The data folder holds a tag file, an interrogation file, a file with no extension and a
// directory with a tag-like name. The two extras appear in no list, filtered or not.
TEST_F(ConfigWidgetRunsTest, FileListsWithAndWithoutTheTypeFilter) {
    for (const char* name : {"data/b.obs", "data/a.tag", "data/README"})
        writeFile(name, "");
    QDir().mkpath(workPath("data/folder.tag"));
    ConfigWidgetImpl& w = open();
    auto* fileFilterSwitch = child<QCheckBox>(&w, "fileFilterSwitch");
    auto* runsTable = child<QTableWidget>(&w, "runsTable");
    auto* tagCombo = child<QComboBox>(&w, "tagCombo");
    auto* obsCombo = child<QComboBox>(&w, "obsCombo");
    auto* recapCombo = child<QComboBox>(&w, "recapCombo");
    auto* mortCombo = child<QComboBox>(&w, "mortCombo");
    auto* tabWidget = child<QTabWidget>(&w, "tabWidget");
    ASSERT_TRUE(fileFilterSwitch->isChecked());
    // A run row, whose file cells offer the files of their column on a right click.
    addRun("R1", "a.tag", "b.obs");
    ASSERT_EQ(w.numRuns(), 1);
    // The combo's files, which the right-click menu of the column's cell must offer too.
    const auto lists = [&](QComboBox* combo, int column) {
        prompts.answerMenu("");
        rightClick(runsTable, cellCentre(0, column));
        EXPECT_EQ(prompts.last().menuItems, items(combo)) << "column " << column;
        return items(combo);
    };
    EXPECT_EQ(lists(tagCombo, 1), QStringList({"a.tag"}));
    EXPECT_EQ(lists(obsCombo, 2), QStringList({"b.obs"}));
    EXPECT_EQ(lists(recapCombo, 3), QStringList({"none"}));
    EXPECT_EQ(lists(mortCombo, 4), QStringList({"none"}));

    // Turning the filter off shows every data file in every list. The recapture and mortality
    // lists still lead with "none".
    fileFilterSwitch->click();
    ASSERT_FALSE(fileFilterSwitch->isChecked());
    EXPECT_EQ(lists(tagCombo, 1), QStringList({"a.tag", "b.obs"}));
    EXPECT_EQ(lists(obsCombo, 2), QStringList({"a.tag", "b.obs"}));
    EXPECT_EQ(lists(recapCombo, 3), QStringList({"none", "a.tag", "b.obs"}));
    EXPECT_EQ(lists(mortCombo, 4), QStringList({"none", "a.tag", "b.obs"}));

    // A converted file appears when the lists are refilled.
    writeFile("data/c.tag", "");
    // Refilling adds the new file and puts the tag combo back on its first entry.
    w.updateAllDataLists();
    EXPECT_EQ(items(tagCombo), QStringList({"a.tag", "b.obs", "c.tag"}));
    EXPECT_EQ(tagCombo->currentIndex(), 0);
    // So does one that turns up while another page is shown.
    writeFile("data/d.tag", "");
    // Showing the files page and then the run page again is enough to refill the lists.
    tabWidget->setCurrentWidget(child<QWidget>(&w, "files"));
    tabWidget->setCurrentWidget(child<QWidget>(&w, "runSetup"));
    EXPECT_EQ(items(tagCombo).last(), "d.tag");

    // With a folder that does not exist, the file lists go empty, but the mortality list keeps its
    // "none" entry.
    child<QLineEdit>(&w, "dataDirEdit")->setText("missing");
    EXPECT_TRUE(items(tagCombo).isEmpty());
    EXPECT_EQ(items(mortCombo), QStringList({"none"}));
}

TEST_F(ConfigWidgetRunsTest, RightClickOffersTheColumnsFiles) {
    // The ampersand in "b&c.tag" makes the menu double it, since a single ampersand in a menu text
    // marks a shortcut. Picking the doubled entry stores the name with one ampersand.
    for (const char* name : {"data/a.tag", "data/b&c.tag", "data/a.obs"})
        writeFile(name, "");
    ConfigWidgetImpl& w = open();
    auto* runsTable = child<QTableWidget>(&w, "runsTable");
    addRun("R1", "a.tag", "a.obs");

    // Name cells and the space below the last run open no menu (the prompts would fail).
    rightClick(runsTable, cellCentre(0, 0));
    const QRect last = runsTable->visualItemRect(runsTable->item(0, 1));
    // One row height below the bottom of the only row, which is empty table space.
    rightClick(runsTable, QPoint(last.center().x(), last.bottom() + last.height()));
    EXPECT_TRUE(prompts.seen().empty());

    prompts.answerMenu("b&&c.tag");
    rightClick(runsTable, cellCentre(0, 1));
    ASSERT_EQ(prompts.seen().size(), 1u);
    EXPECT_EQ(prompts.last().menuItems, QStringList({"a.tag", "b&&c.tag"}));
    EXPECT_EQ(runsTable->item(0, 1)->text(), "b&c.tag");

    // An empty answer to the recapture column's menu leaves the cell at "none".
    prompts.answerMenu("");
    rightClick(runsTable, cellCentre(0, 3));
    EXPECT_EQ(prompts.last().menuItems, QStringList({"none"}));
    EXPECT_EQ(row(runsTable, 0), QStringList({"R1", "b&c.tag", "a.obs", "none", "none"}));
}

TEST_F(ConfigWidgetRunsTest, EmptyingOrDuplicatingAPopulationNameInTheTableIsRefused) {
    writeFile("data/a.tag", "");
    writeFile("data/a.obs", "");
    writeFile("data/b.obs", "");
    ConfigWidgetImpl& w = open();
    auto* runsTable = child<QTableWidget>(&w, "runsTable");
    addRun("early", "a.tag", "a.obs");
    // Opens the cell's editor, finds it as the QLineEdit in the viewport, selects everything and
    // types the new name. An empty name types nothing, so Delete clears the selected text. Return
    // then commits the edit.
    const auto editName = [&](int r, const QString& name) {
        runsTable->editItem(runsTable->item(r, 0));
        auto* field = runsTable->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(field);
        field->selectAll();
        QTest::keyClicks(field, name);
        if (name.isEmpty())
            QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClick(field, Qt::Key_Return);
    };
    prompts.answerMessage();
    editName(0, "");
    // The test polls until the box is seen. The refused edit leaves the old name in the cell.
    ASSERT_TRUE(waitFor([&] { return !prompts.seen().empty(); }));
    EXPECT_EQ(prompts.last().message.text, "No population name given.");
    EXPECT_EQ(runsTable->item(0, 0)->text(), "early");

    // A valid rename goes through without a box and reaches the stored runs list.
    editName(0, "late");
    ASSERT_TRUE(waitFor([&] { return runsTable->item(0, 0)->text() == "late"; }));
    w.updateSettings();
    EXPECT_EQ(stored(Key::RunsTable)[0], "late");
    EXPECT_EQ(prompts.seen().size(), 1u);

    // Two runs of one name would write the same output files, the later over the earlier.
    addRun("second", "a.tag", "b.obs");
    ASSERT_EQ(w.numRuns(), 2);
    prompts.answerMessage();
    // Row 1 takes row 0's name exactly, which is refused, and the cell keeps "second".
    editName(1, "late");
    ASSERT_TRUE(waitFor([&] { return prompts.seen().size() == 2u; }));
    EXPECT_EQ(prompts.last().message.text, "Duplicate population name found.");
    EXPECT_EQ(runsTable->item(1, 0)->text(), "second");
    // Its own name again, or one differing in case, is no duplicate.
    editName(1, "second");
    editName(1, "Late");
    ASSERT_TRUE(waitFor([&] { return runsTable->item(1, 0)->text() == "Late"; }));
    QTest::qWait(10);
    EXPECT_EQ(prompts.seen().size(), 2u);
}

TEST_F(ConfigWidgetRunsTest, TypingAFolderStoresEveryIntermediateText) {
    writeFile("d/one.tag", "");
    writeFile("da/two.tag", "");
    ConfigWidgetImpl& w = open();
    auto* dataDirEdit = child<QLineEdit>(&w, "dataDirEdit");
    auto* outDirEdit = child<QLineEdit>(&w, "outDirEdit");
    // The clear leaves the stored folder at "data".
    dataDirEdit->clear(); // an empty text stores nothing
    EXPECT_EQ(storedText(Key::DataDir), "data");

    std::vector<std::pair<QString, QStringList>> seen;
    // The handler checks that the settings already hold the new folder when the signal arrives,
    // and records the tag list as refilled at that moment.
    QObject::connect(&w, &ConfigWidgetImpl::dataDirChanged, [&](const QString& folder) {
        EXPECT_EQ(folder, storedText(Key::DataDir));
        seen.emplace_back(storedText(Key::DataDir), items(child<QComboBox>(&w, "tagCombo")));
    });
    // Two key clicks give two signals: "d" lists one.tag and "da" lists two.tag, each read from
    // the folder typed so far.
    QTest::keyClicks(dataDirEdit, "da");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(QString("d"), QStringList({"one.tag"})));
    EXPECT_EQ(seen[1], std::make_pair(QString("da"), QStringList({"two.tag"})));

    // The clear adds no emission, so the two counted are "o" and then "ou".
    QSignalSpy output(&w, &ConfigWidgetImpl::outputDirChanged);
    outDirEdit->clear();
    QTest::keyClicks(outDirEdit, "ou");
    EXPECT_EQ(storedText(Key::OutputDir), "ou");
    ASSERT_EQ(output.count(), 2);
    EXPECT_EQ(output[1][0].toString(), "ou");
}

TEST_F(ConfigWidgetRunsTest, FolderChoosersStartInTheFieldsFolderOrTheLastChosen) {
    writeFile("chosen/a.tag", "");
    ConfigWidgetImpl& w = open();
    auto* dataDirEdit = child<QLineEdit>(&w, "dataDirEdit");
    auto* dataDirButton = child<QPushButton>(&w, "dataDirButton");
    auto* tagCombo = child<QComboBox>(&w, "tagCombo");
    auto* outDirEdit = child<QLineEdit>(&w, "outDirEdit");
    // An existing folder in the field makes the chooser start there. The request is a folder
    // request with no parent and an empty caption. The chosen folder goes to the field and the
    // settings, and the tag list is refilled from it.
    dataDirEdit->setText(workDir);
    prompts.answerFile(workPath("chosen"));
    QTest::mouseClick(dataDirButton, Qt::LeftButton);
    const FileRequest& request = prompts.last().file;
    EXPECT_EQ(request.kind, FileRequest::Folder);
    EXPECT_EQ(request.dir, workDir);
    EXPECT_EQ(request.parent, nullptr);
    EXPECT_TRUE(request.caption.isEmpty());
    EXPECT_EQ(dataDirEdit->text(), workPath("chosen"));
    EXPECT_EQ(storedText(Key::DataDir), workPath("chosen"));
    EXPECT_EQ(items(tagCombo), QStringList({"a.tag"}));

    // No such folder: the chooser starts where the last one ended; cancel changes nothing.
    outDirEdit->setText("nowhere");
    prompts.answerFile("");
    QTest::mouseClick(child<QPushButton>(&w, "outDirButton"), Qt::LeftButton);
    EXPECT_EQ(prompts.last().file.dir, workPath("chosen"));
    EXPECT_EQ(outDirEdit->text(), "nowhere");

    // A folder name outside ASCII is kept as its Latin-1 text, as every run setting is.
    writeFile("M\u00fcller/b.tag", "");
    prompts.answerFile(workPath("M\u00fcller"));
    QTest::mouseClick(dataDirButton, Qt::LeftButton);
    // The settings hold the folder as Latin-1 bytes. Rebuilding the widget from the settings gives
    // back the same text.
    EXPECT_EQ(settings().getString(Key::DataDir), workPath("M\u00fcller").toLatin1().toStdString());
    EXPECT_EQ(items(tagCombo), QStringList({"b.tag"}));
    w.updateWidget();
    EXPECT_EQ(dataDirEdit->text(), workPath("M\u00fcller"));
}

// Folders and file names are Latin-1 text in the settings: a run configuration written on
// Windows (byte E9 for é, FC for ü) shows them as they are and stores them back unchanged,
// and the file lists read the folder the file system names in UTF-8.
TEST_F(ConfigWidgetRunsTest, ALatin1RunConfigurationLoadsAndStoresBackByteForByte) {
    // The string is split after each escape: "e" is a hex digit, so "\xe9es" would read as one
    // longer escape. "caf\xe9.tag" needs no split, because "." is not a hex digit.
    const QByteArray folders = " <dataDir>" + workPath("").toLatin1() +
                               "donn\xe9"
                               "es</dataDir>\n <outputDir>M\xfcller</outputDir>\n";
    // Five runsTable elements, one per cell of a single run, in column order.
    const QByteArray run = " <runsTable>caf\xe9</runsTable>\n <runsTable>caf\xe9.tag</runsTable>\n"
                           " <runsTable>caf\xe9.obs</runsTable>\n <runsTable>none</runsTable>\n"
                           " <runsTable>none</runsTable>\n";
    // The header says UTF-8, but the bytes inside are Latin-1. The test checks that they load as
    // Latin-1 text.
    writeFile("windows.zdc", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<zandor>\n" + folders +
                                 run + "</zandor>\n");
    // The data folder on disk gets its name in UTF-8. The tag list still finds the file inside it.
    writeFile(QString::fromUtf8("donn\xc3\xa9"
                                "es/caf\xc3\xa9.tag"),
              "");
    ConfigWidgetImpl& w = open();
    loadRunConfiguration(workPath("windows.zdc"));

    EXPECT_EQ(child<QLineEdit>(&w, "dataDirEdit")->text(),
              workPath("") + QString::fromUtf8("donn\xc3\xa9"
                                               "es"));
    EXPECT_EQ(child<QLineEdit>(&w, "outDirEdit")->text(), QString::fromUtf8("M\xc3\xbcller"));
    EXPECT_EQ(row(child<QTableWidget>(&w, "runsTable"), 0),
              QStringList({QString::fromUtf8("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9.tag"),
                           QString::fromUtf8("caf\xc3\xa9.obs"), "none", "none"}));
    EXPECT_EQ(items(child<QComboBox>(&w, "tagCombo")),
              QStringList({QString::fromUtf8("caf\xc3\xa9.tag")}));

    w.updateSettings();
    // The saved file is read back raw. Both fragments, spacing and newlines included, must appear
    // exactly as they were loaded, and no box may be raised along the way.
    ASSERT_TRUE(settings().save(QFile::encodeName(workPath("stored.zdc")).toStdString()));
    QFile stored(workPath("stored.zdc"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray bytes = stored.readAll();
    EXPECT_TRUE(bytes.contains(folders)) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(run)) << bytes.toStdString();
    EXPECT_TRUE(prompts.seen().empty());
}

// A folder or file name that Latin-1 cannot hold, chosen or typed, is refused with a box
// that names the field and the character; the field and the settings keep what they had.
TEST_F(ConfigWidgetRunsTest, ANameLatin1CannotHoldIsRefusedWithABoxAndNothingStored) {
    // A character outside Latin-1, which every case tries to bring into a field.
    const QString omega = QString::fromUtf8("\xce\xa9");
    writeFile("data/a.tag", "");
    writeFile("data/a.obs", "");
    writeFile("data/b.obs", "");
    // Files and a folder named with it, so the chooser, the menu and the tag combo can offer them.
    writeFile("data/" + omega + "mega.tag", "");
    writeFile(omega + "mega/b.tag", "");
    ConfigWidgetImpl& w = open();
    auto* outPrefixEdit = child<QLineEdit>(&w, "outPrefixEdit");
    auto* dataDirEdit = child<QLineEdit>(&w, "dataDirEdit");
    auto* runNameEdit = child<QLineEdit>(&w, "runNameEdit");
    auto* runsTable = child<QTableWidget>(&w, "runsTable");
    addRun("R1", "a.tag", "a.obs");
    addRun("R2", "a.tag", "b.obs");
    child<QCheckBox>(&w, "groupRunsCheckBox")->setChecked(true); // which lets the prefix be typed
    outPrefixEdit->setText("pre");
    const QString tagMenuEntry = omega + "mega.tag";

    struct Case {
        const char* field;
        std::function<void()> act;
    };
    // Each case queues the answers of its prompts, the refusal's box last.
    const Case cases[] = {
        {"Input folder",
         [&] {
             // The chooser's answer is queued first and the box's answer second, in the order the
             // prompts appear.
             prompts.answerFile(workPath(omega + "mega"));
             prompts.answerMessage();
             QTest::mouseClick(child<QPushButton>(&w, "dataDirButton"), Qt::LeftButton);
         }},
        {"Output folder",
         [&] {
             prompts.answerFile(workPath(omega + "mega"));
             prompts.answerMessage();
             QTest::mouseClick(child<QPushButton>(&w, "outDirButton"), Qt::LeftButton);
         }},
        {"Input folder",
         [&] {
             // A single typed character is enough to be refused, and the field keeps "data".
             prompts.answerMessage();
             typeText(dataDirEdit, omega);
         }},
        {"Output prefix",
         [&] {
             // Pasted.
             prompts.answerMessage();
             // The text is pasted with Ctrl+V, so the check covers pasted text as well as typed
             // text.
             QApplication::clipboard()->setText(omega + "mega");
             outPrefixEdit->setFocus();
             QTest::keyClick(outPrefixEdit, Qt::Key_V, Qt::ControlModifier);
         }},
        {"Population name",
         [&] {
             prompts.answerMessage();
             runNameEdit->clear();
             typeText(runNameEdit, omega);
         }},
        {"Tag file",
         [&] {
             prompts.answerMenu(tagMenuEntry);
             prompts.answerMessage();
             rightClick(runsTable, cellCentre(0, 1));
         }},
        {"Tag file",
         [&] {
             prompts.answerMessage();
             // Adding a run whose tag file is the omega file. The interrogation combo keeps
             // whatever it already held.
             runNameEdit->setText("R3");
             child<QComboBox>(&w, "tagCombo")->setCurrentText(tagMenuEntry);
             QTest::mouseClick(child<QPushButton>(&w, "addRunButton"), Qt::LeftButton);
         }},
        {"Population name",
         [&] {
             prompts.answerMessage();
             // Setting the cell's text directly, without an editor, is refused too.
             runsTable->item(0, 0)->setText(omega);
         }},
    };
    // Each case waits for exactly one new box. Its text must start with the field's label and a
    // quote, and must name the character with its code point. After every case, all fields, the
    // runs and the stored folders are unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const qsizetype before = prompts.messageTexts().size();
        c.act();
        ASSERT_TRUE(waitFor([&] { return prompts.messageTexts().size() == before + 1; }));
        const QString text = prompts.messageTexts().back();
        EXPECT_TRUE(text.startsWith(QString(c.field) + " \"")) << text.toStdString();
        EXPECT_TRUE(text.contains("the character \"" + omega + "\" (U+03A9)"))
            << text.toStdString();
        EXPECT_EQ(prompts.last().message.title, "Zandor");
        EXPECT_EQ(dataDirEdit->text(), "data");
        EXPECT_EQ(child<QLineEdit>(&w, "outDirEdit")->text(), "output");
        EXPECT_EQ(outPrefixEdit->text(), "pre");
        EXPECT_EQ(w.numRuns(), 2);
        EXPECT_EQ(row(runsTable, 0), QStringList({"R1", "a.tag", "a.obs", "none", "none"}));
        EXPECT_EQ(storedText(Key::DataDir), "data");
        EXPECT_EQ(storedText(Key::OutputDir), "output");
    }
}

// The message builder on its own: a character outside the Basic Multilingual Plane spans two
// UTF-16 units. It is quoted whole, with its single code point, U+1F41F.
TEST(RunChecksText, TheRefusalNamesACharacterBeyondTheBasicPlaneWhole) {
    const QString fish = QString::fromUtf8("\xf0\x9f\x90\x9f");
    const QString text = RunChecks::notLatin1Message("Output prefix", "pike" + fish);
    EXPECT_TRUE(text.startsWith("Output prefix \"pike" + fish + "\" holds the character \"" + fish +
                                "\" (U+1F41F)"))
        << text.toStdString();
}
