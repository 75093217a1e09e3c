// The data converter dialog on older-layout files in the data folder: the lists and the
// proposed names, each mode, refusals, cancelling, errors and the status line.
#include "app/convert/DataConverterImpl.h"
#include "app/editor/ConfigWidgetImpl.h"
#include "common/AppTest.h"
#include "common/FindChild.h"
#include "config/ZandorSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {
// Expected bytes of old_layout_v4.obs and old_layout_v4.tag after converting the three old_layout
// fixtures, compared whole.
const QByteArray convertedObs = "3D9.1BF3C1D2E4,BON,05/01/2012 13:45:10,01\n"
                                "3D9.1BF3C1D2E5,MCN,05/02/2012 08:00:00,02 03\n";
const QByteArray convertedTags = "3D9.1BF3C1D2E4,04/02/2012 09:30:00,,1,A,H,142\n"
                                 "3D9.1BF3C1D2E5,04/05/2012 12:00:00,,1,A,W,150\n"
                                 "3D9.1BF3C1D2E6,01/01/1970 00:00:00,,3,A,H,120\n";

// A file that cannot be opened reads as an empty array, so a target that was never written
// compares equal to QByteArray().
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}
} // namespace

// Each test copies the three old-layout fixtures into data/ and names that folder as the data
// folder before any dialog is opened.
class DataConverterTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        for (const char* name : {"old_layout.obs", "old_layout.tag", "old_layout.rel"})
            writeFile(QString("data/") + name, bytesOf(fixture(QString("convert/") + name)));
        ZandorSettings::instance().set(ZandorSettings::DataDir,
                                       QFile::encodeName(workPath("data")).toStdString());
    }
    // Each call replaces the previous dialog, and the spy is made for the new one, so convertedSpy
    // counts only this dialog's dataConverted signals.
    void open() {
        dialog = std::make_unique<DataConverterImpl>(nullptr);
        convertedSpy =
            std::make_unique<QSignalSpy>(dialog.get(), &DataConverterImpl::dataConverted);
        dialog->show();
    }
    QString data(const QString& name) const { return workPath("data/" + name); }
    // On the box itself: the check box is wider than its text.
    void clickBox(QCheckBox* box) {
        // The click is at x = 6, on the box itself, since a click on the empty part of a wide
        // check box may not toggle it.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    void pressConvert() { QTest::mouseClick(widget<QPushButton>("buttonConvert"), Qt::LeftButton); }
    // True once the dialog reports it is no longer converting. Tests assert on it before reading
    // targets or status.
    bool waitIdle() {
        return waitFor([this] { return !dialog->converting(); });
    }

    // A widget of the open dialog, by its object name.
    template <class T> T* widget(const char* name) const { return child<T>(dialog.get(), name); }

    std::unique_ptr<DataConverterImpl> dialog;
    std::unique_ptr<QSignalSpy> convertedSpy;
};

TEST_F(DataConverterTest, ListsTheDataFolderAndProposesTargetNames) {
    writeFile("data/Autumn.obs", "");
    writeFile("data/DATA.OBS", "");
    writeFile("data/notes.txt", "");
    open();
    // The names are listed in sorted order, and DATA.OBS counts despite its upper-case extension,
    // while notes.txt is not listed. The release list always begins with "none".
    EXPECT_EQ(itemsOf(widget<QComboBox>("obsCombo")),
              (QStringList{"Autumn.obs", "DATA.OBS", "old_layout.obs"}));
    EXPECT_EQ(itemsOf(widget<QComboBox>("tagCombo")), QStringList{"old_layout.tag"});
    EXPECT_EQ(itemsOf(widget<QComboBox>("relCombo")), (QStringList{"none", "old_layout.rel"}));
    // The proposed name is the current source with "_v4" put before its extension.
    EXPECT_EQ(widget<QLineEdit>("obsInput")->text(), "Autumn_v4.obs");
    EXPECT_EQ(widget<QLineEdit>("tagInput")->text(), "old_layout_v4.tag");
    // End selects the last observation file, and the proposed target follows the new choice.
    QTest::keyClick(widget<QComboBox>("obsCombo"), Qt::Key_End);
    EXPECT_EQ(widget<QLineEdit>("obsInput")->text(), "old_layout_v4.obs");

    // A box cleared disables its page's groups.
    clickBox(widget<QCheckBox>("obsCheckBox"));
    EXPECT_FALSE(widget<QGroupBox>("obsSourceGroupBox")->isEnabled());
    EXPECT_FALSE(widget<QGroupBox>("obsTargetGroupBox")->isEnabled());
    clickBox(widget<QCheckBox>("obsCheckBox"));
    EXPECT_TRUE(widget<QGroupBox>("obsSourceGroupBox")->isEnabled());
    EXPECT_TRUE(widget<QGroupBox>("obsTargetGroupBox")->isEnabled());

    // Without tagging files, Convert does nothing, even for observations only.
    QFile::remove(data("old_layout.tag"));
    // After the slot runs, no tag file remains in the folder, so no tag target name is proposed.
    dialog->dataDirChanged(QString());
    EXPECT_TRUE(widget<QLineEdit>("tagInput")->text().isEmpty());
    clickBox(widget<QCheckBox>("tagCheckBox"));
    ASSERT_FALSE(widget<QCheckBox>("tagCheckBox")->isChecked());
    // With only observations ticked but no tag file, Convert starts nothing. The wait gives queued
    // work time to show, yet no file and no status appear.
    pressConvert();
    EXPECT_FALSE(dialog->converting());
    QTest::qWait(50);
    EXPECT_FALSE(QFile::exists(data("old_layout_v4.obs")));
    EXPECT_TRUE(widget<QLabel>("statusText")->text().isEmpty());
}

// No data folder named: nothing is listed, not the working folder's files, and Convert
// converts nothing from or to the root.
TEST_F(DataConverterTest, NoDataFolderListsNothingAndConvertsNothing) {
    // The old-layout files are placed in the working folder's root, and the data folder setting is
    // empty, so anything listed or converted would have to come from there.
    writeFile("old_layout.obs", bytesOf(fixture("convert/old_layout.obs")));
    writeFile("old_layout.tag", bytesOf(fixture("convert/old_layout.tag")));
    ZandorSettings::instance().set(ZandorSettings::DataDir, "");
    open();
    EXPECT_TRUE(itemsOf(widget<QComboBox>("obsCombo")).isEmpty());
    EXPECT_TRUE(itemsOf(widget<QComboBox>("tagCombo")).isEmpty());
    EXPECT_EQ(itemsOf(widget<QComboBox>("relCombo")), QStringList{"none"});
    EXPECT_TRUE(widget<QLineEdit>("obsInput")->text().isEmpty());
    EXPECT_TRUE(widget<QLineEdit>("tagInput")->text().isEmpty());
    // Names typed by hand change nothing.
    QTest::keyClicks(widget<QLineEdit>("obsInput"), "a.obs");
    QTest::keyClicks(widget<QLineEdit>("tagInput"), "a.tag");
    pressConvert();
    EXPECT_FALSE(dialog->converting());
    QTest::qWait(50);
    EXPECT_TRUE(widget<QLabel>("statusText")->text().isEmpty());
    // Typed names would resolve against the root when no folder is named, and no such file is made
    // there.
    EXPECT_FALSE(QFile::exists("/a.obs"));
    EXPECT_EQ(QDir(workDir).entryList(QDir::Files),
              (QStringList{"old_layout.obs", "old_layout.tag"}));
    EXPECT_EQ(convertedSpy->count(), 0);
}

TEST_F(DataConverterTest, EachModeConvertsItsFiles) {
    struct Case {
        const char* name;
        bool obs, tags;
        bool finished;
    };
    // With both boxes cleared, Convert still runs but finishes as "Canceled.", with no message box
    // and no dataConverted signal.
    const Case cases[] = {{"observations", true, false, true},
                          {"tags", false, true, true},
                          {"both", true, true, true},
                          {"none", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(data("old_layout_v4.obs"));
        QFile::remove(data("old_layout_v4.tag"));
        open();
        widget<QComboBox>("relCombo")
            ->setCurrentIndex(widget<QComboBox>("relCombo")->findText("old_layout.rel"));
        widget<QCheckBox>("obsCheckBox")->setChecked(c.obs);
        widget<QCheckBox>("tagCheckBox")->setChecked(c.tags);
        // The message answer is queued before Convert, because the completion message comes up
        // while the test waits for the thread.
        if (c.finished)
            prompts.answerMessage();
        pressConvert();
        // While the conversion runs, the same button reads "Cancel", and it reads "Convert" again
        // when idle.
        EXPECT_EQ(widget<QPushButton>("buttonConvert")->text(), "Cancel");
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(widget<QPushButton>("buttonConvert")->text(), "Convert");
        EXPECT_EQ(bytesOf(data("old_layout_v4.obs")), c.obs ? convertedObs : QByteArray());
        EXPECT_EQ(bytesOf(data("old_layout_v4.tag")), c.tags ? convertedTags : QByteArray());
        EXPECT_EQ(widget<QLabel>("statusText")->text(), c.finished ? "Done." : "Canceled.");
        EXPECT_EQ(convertedSpy->count(), c.finished ? 1 : 0);
        if (c.finished) {
            EXPECT_EQ(prompts.last().message.title, "Zandor");
            EXPECT_EQ(prompts.last().message.text, "Data conversion complete.");
        }
        prompts.clear();
    }
}

TEST_F(DataConverterTest, TargetThatIsASourceIsRefused) {
    writeFile("data/DATA.OBS", bytesOf(fixture("convert/old_layout.obs")));
    open();
    // "DATA.OBS" has no lower-case ".obs" to replace: its own name is proposed.
    ASSERT_EQ(widget<QComboBox>("obsCombo")->currentText(), "DATA.OBS");
    ASSERT_EQ(widget<QLineEdit>("obsInput")->text(), "DATA.OBS");
    prompts.answerMessage();
    pressConvert();
    EXPECT_EQ(prompts.messageTexts(), QStringList{"Target file is the same as a source file."});
    EXPECT_FALSE(dialog->converting());

    // The two targets one file.
    QTest::keyClick(widget<QComboBox>("obsCombo"), Qt::Key_End);
    widget<QLineEdit>("tagInput")->setText(widget<QLineEdit>("obsInput")->text());
    prompts.answerMessage();
    pressConvert();
    // Two messages were seen, one per refusal, and neither refusal started a conversion.
    EXPECT_EQ(prompts.seen().size(), 2u);
    EXPECT_FALSE(dialog->converting());
    QTest::qWait(50);
    // DATA.OBS keeps the fixture bytes, and no target file is written.
    EXPECT_EQ(bytesOf(data("DATA.OBS")), bytesOf(fixture("convert/old_layout.obs")));
    EXPECT_FALSE(QFile::exists(data("old_layout_v4.obs")));
}

TEST_F(DataConverterTest, CancelDuringBothLeavesTheTagTargetUntouched) {
    // Two hundred thousand rows keep the conversion running long enough for the second press to
    // hit Cancel.
    QByteArray big = "Rec,Tag Code,Site,Obs Time,Antenna Group,Coils\n";
    for (int i = 0; i < 200000; ++i)
        big += "1,3D9.1BF3C1D2E4,BON,2012-05-01 13:45:10,A,01\n";
    writeFile("data/old_layout.obs", big);
    // A target that already exists, which a cancelled run must leave as it was.
    writeFile("data/old_layout_v4.tag", "earlier contents\n");
    open();
    pressConvert();
    pressConvert(); // now reading "Cancel"
    EXPECT_EQ(widget<QPushButton>("buttonConvert")->text(), "Cancel");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(widget<QLabel>("statusText")->text(), "Canceled.");
    EXPECT_EQ(bytesOf(data("old_layout_v4.tag")), "earlier contents\n");
    EXPECT_FALSE(QFile::exists(data("old_layout_v4.obs")));
    EXPECT_EQ(convertedSpy->count(), 0);
    // The status line clears itself two seconds later.
    EXPECT_TRUE(waitFor([this] { return widget<QLabel>("statusText")->text().isEmpty(); }, 4000));

    // Done cancels a running conversion and hides the dialog; closing the program
    // meanwhile waits for the thread, which posts nothing more.
    pressConvert();
    QTest::mouseClick(widget<QPushButton>("buttonDone"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(waitIdle());
    dialog->show();
    widget<QLabel>("statusText")->clear();
    pressConvert();
    // cancelAndWait returns only once the run has stopped. The status stays unchanged after a
    // short wait because the thread's pending events were dropped.
    dialog->cancelAndWait();
    EXPECT_FALSE(dialog->converting());
    QTest::qWait(50);
    EXPECT_NE(widget<QLabel>("statusText")->text(),
              "Canceled."); // its events were dropped
    pressConvert();
    // Destroying the dialog mid-run must not disturb the tag target's earlier contents either.
    dialog.reset();
    QTest::qWait(50);
    EXPECT_EQ(bytesOf(data("old_layout_v4.tag")), "earlier contents\n");
}

TEST_F(DataConverterTest, StatusLineShowsFileNamesAsTheyAre) {
    // A file name that reads like markup is shown as typed in the status line's messages.
    writeFile("data/<b>spring.tag", bytesOf(fixture("convert/old_layout.tag")));
    open();
    widget<QCheckBox>("obsCheckBox")->setChecked(false);
    widget<QComboBox>("tagCombo")
        ->setCurrentIndex(widget<QComboBox>("tagCombo")->findText("<b>spring.tag"));
    // The slot is called directly so that the proposed tag name follows the newly chosen file.
    dialog->tagFileChanged();
    prompts.answerMessage();
    pressConvert();
    ASSERT_TRUE(waitIdle());
    // PlainText format makes the label show "<b>" as typed instead of reading it as markup.
    EXPECT_EQ(widget<QLabel>("statusText")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(QFile::exists(data("<b>spring_v4.tag")));
}

TEST_F(DataConverterTest, SourceThatCannotBeOpenedIsAnError) {
    open();
    // The source is deleted after the dialog has listed it, so the dialog still proposes it and
    // the open fails only during conversion.
    QFile::remove(data("old_layout.obs"));
    prompts.answerMessage();
    pressConvert();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(prompts.seen().size(), 1u);
    EXPECT_EQ(prompts.last().message.icon, QMessageBox::Critical);
    EXPECT_EQ(prompts.last().message.text,
              "Error. Unable to open file \"" + data("old_layout.obs") + "\"...");
    // A failed source ends the run as cancelled, with one critical message naming the full path
    // and no dataConverted signal.
    EXPECT_EQ(widget<QLabel>("statusText")->text(), "Canceled.");
    EXPECT_EQ(convertedSpy->count(), 0);
}

TEST_F(DataConverterTest, ConvertedFilesReachTheEditorsLists) {
    ConfigWidgetImpl editor;
    // The editor is never shown, and updateWidget fills its fields from the settings, including
    // the data folder set in SetUp.
    editor.updateWidget();
    open();
    // As the main window wires them.
    QObject::connect(dialog.get(), &DataConverterImpl::dataConverted, &editor,
                     &ConfigWidgetImpl::updateAllDataLists);
    QObject::connect(&editor, &ConfigWidgetImpl::dataDirChanged, dialog.get(),
                     &DataConverterImpl::dataDirChanged);
    ASSERT_EQ(child<QLineEdit>(&editor, "dataDirEdit")->text(), workPath("data"));
    // Before converting, the editor does not list the target, so finding it afterwards proves the
    // signal refilled the list.
    ASSERT_EQ(child<QComboBox>(&editor, "obsCombo")->findText("old_layout_v4.obs"), -1);
    prompts.answerMessage();
    pressConvert();
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(child<QComboBox>(&editor, "obsCombo")->findText("old_layout_v4.obs"), -1);
    EXPECT_NE(child<QComboBox>(&editor, "tagCombo")->findText("old_layout_v4.tag"), -1);

    // A new data folder in the editor refills the dialog's lists.
    writeFile("other/autumn.obs", "");
    child<QLineEdit>(&editor, "dataDirEdit")->clear();
    // Typing a new folder makes the editor emit dataDirChanged, and through the connection the
    // dialog lists only the new folder. It holds no tag file, so the tag combo is empty.
    QTest::keyClicks(child<QLineEdit>(&editor, "dataDirEdit"), workPath("other"));
    EXPECT_EQ(itemsOf(widget<QComboBox>("obsCombo")), QStringList{"autumn.obs"});
    EXPECT_TRUE(widget<QComboBox>("tagCombo")->currentText().isEmpty());
}
