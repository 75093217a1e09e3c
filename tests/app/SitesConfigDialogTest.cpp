// The sites-configuration dialog: which file a choice stores and loads, what it reports,
// and the state of Apply, driven through its widgets.
#include "common/AppTest.h"

#include "app/sites/SitesConfigDialog.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <sstream>
#include <unistd.h>

// Checks the sites-configuration dialog through its check box, file field and buttons, against
// ZDSystemSettings and the SitesConfig singleton. The fixture removes the default file and loads a
// marker configuration, so configDate shows which file the dialog loaded last, or "before" if it
// loaded none. A parameterised table covers the choice between the default and an alternate file:
// what gets stored, which message boxes appear and whether siteConfigChanged fires. The other
// tests cover Apply's enabled state, Done, Browse, blocking and reload.
class SitesConfigDialogTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Taken from the setting's default rather than its stored value, so it names the file used
        // when no alternate is chosen.
        defaultFile = settings().defaultValue(ZDSystemSettings::SitesConfigFile).toString();
        // Removing it means a test has a default file only when it writes one.
        QFile::remove(defaultFile);
        // The folder is created so writeConfig can open the default file for writing.
        QDir().mkpath(QFileInfo(defaultFile).absolutePath());
        // What was loaded before the dialog acts.
        std::istringstream before("configDate: before\n");
        SitesConfig::instance().readFrom(before);
    }
    void TearDown() override {
        dialog.reset();
        QFile::remove(defaultFile);
        AppTest::TearDown();
    }

    static ZDSystemSettings& settings() { return ZDSystemSettings::instance(); }
    static QString storedFile() {
        return settings().value(ZDSystemSettings::SitesConfigFile).toString();
    }
    static bool storedAlternate() {
        return settings().value(ZDSystemSettings::AltConfigFile).toBool();
    }
    // The configDate of the loaded configuration is the marker that writeConfig wrote, so it names
    // the file that was loaded.
    static QString loaded() { return QString::fromLatin1(SitesConfig::instance().configDate()); }
    static void writeConfig(const QString& path, const char* date) {
        QFile file(path);
        // An ASSERT in a void helper returns only from the helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(QByteArray("configDate: ") + date + "\n");
    }

    void open() {
        dialog = std::make_unique<SitesConfigDialog>();
        // The spy is attached right after construction so it counts every siteConfigChanged the
        // dialog emits while the test runs.
        changed = std::make_unique<QSignalSpy>(dialog.get(), &SitesConfigDialog::siteConfigChanged);
        dialog->show();
    }
    template <class T> T* child(const char* name) const {
        T* widget = dialog->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, because googletest's fatal assertions cannot be used in a
        // function that returns a value.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QCheckBox* checkBox() const { return child<QCheckBox>("altSitesConfigCheckBox"); }
    QLineEdit* field() const { return child<QLineEdit>("sitesConfigEdit"); }
    QPushButton* apply() const { return child<QPushButton>("applyButton"); }
    void click(const char* button) {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    void type(const QString& text) {
        field()->clear();
        QTest::keyClicks(field(), text);
    }

    QString defaultFile;
    std::unique_ptr<SitesConfigDialog> dialog;
    std::unique_ptr<QSignalSpy> changed;
};

// One row of the choice table: the files present at the start, what the user does in the dialog,
// then what must be stored, shown and loaded afterwards.
struct ChoiceCase {
    const char* name;
    bool check;        // the box as the user leaves it (it starts the other way)
    const char* typed; // alternate file typed: "alt" (exists), "missing", "folder",
                       // "locked" (no read permission), "gone.txt" (relative, missing),
                       // "" (nothing)
    bool defaultExists;
    bool workingCopy;     // "sites_config.txt" in the working folder
    bool storedAlt;       // then
    const char* stored;   // "alt", "default", "missing", "folder", "work", ""
    const char* box;      // null: none; else the path named in the box ("" for none named)
    const char* loadedBy; // "alt", "default", "work" or "before"
    // What a box before that one says of a typed file that is there but cannot be loaded
    // ("is a folder", "cannot be read"); null for none.
    const char* refused = nullptr;
};

class SitesConfigChoiceTest : public SitesConfigDialogTest,
                              public ::testing::WithParamInterface<ChoiceCase> {
protected:
    // Turns a table key into a path: default and work are fixed names, gone.txt and the empty key
    // stand as they are, and the rest lie under alt in the working folder, with folder naming alt
    // itself and missing becoming alt/gone.txt.
    QString path(const QString& key) const {
        if (key == "default")
            return defaultFile;
        if (key == "work")
            return "sites_config.txt";
        if (key == "gone.txt" || key.isEmpty())
            return key;
        if (key == "locked")
            return workPath("alt/locked.txt");
        return workPath(key == "alt" ? "alt/sites.txt" : key == "folder" ? "alt" : "alt/gone.txt");
    }
};

TEST_P(SitesConfigChoiceTest, StoresSettlesAndLoads) {
    const ChoiceCase& c = GetParam();
    if (QString(c.typed) == "locked" && geteuid() == 0)
        GTEST_SKIP() << "root reads a file without read permission";
    QDir().mkpath(workPath("alt"));
    writeConfig(path("alt"), "alt");
    writeConfig(path("locked"), "locked");
    // Empty permissions take read access away from locked.txt, which gives the unreadable case.
    QFile::setPermissions(path("locked"), {});
    if (c.defaultExists)
        writeConfig(defaultFile, "default");
    if (c.workingCopy)
        writeConfig(workPath("sites_config.txt"), "work");
    if (!c.check) {
        // The user had chosen the alternate file and now turns it off.
        settings().setValue(ZDSystemSettings::AltConfigFile, true);
        settings().setValue(ZDSystemSettings::SitesConfigFile, path("alt"));
    }
    open();
    // Apply starts disabled because nothing differs yet from the stored choice.
    EXPECT_FALSE(apply()->isEnabled());
    // One click flips the box from its starting state, so it ends at c.check.
    checkBox()->click();
    ASSERT_EQ(checkBox()->isChecked(), c.check);
    if (c.check)
        type(path(c.typed));
    EXPECT_TRUE(apply()->isEnabled());
    // Answers are queued in the order the boxes appear: the refusal box first, then the box about
    // the settled choice.
    if (c.refused)
        prompts.answerMessage(QMessageBox::Ok);
    if (c.box)
        prompts.answerMessage(QMessageBox::Ok);
    click("applyButton");

    // Worked case AltMissing: the typed alt/gone.txt does not exist and the default file does, so
    // the stored file falls back to the default and alternate is stored off.
    EXPECT_EQ(storedAlternate(), c.storedAlt);
    EXPECT_EQ(storedFile(), path(c.stored));
    EXPECT_EQ(checkBox()->isChecked(), c.storedAlt);
    // The file row keeps the state the user left it in.
    EXPECT_EQ(field()->isEnabled(), c.check);
    EXPECT_EQ(loaded(), c.loadedBy);
    if (c.refused) {
        ASSERT_FALSE(prompts.seen().empty());
        const MessageRequest& box = prompts.seen().front().message;
        EXPECT_EQ(box.title, "Zandor");
        EXPECT_EQ(box.icon, QMessageBox::Information);
        // For AltFolder the text reads is a folder, then the absolute path of alt, then a line
        // naming the default file that was loaded instead.
        QString text = "Sites configuration file " + QString(c.refused) + ": " +
                       QFileInfo(path(c.typed)).absoluteFilePath();
        if (!c.box)
            text += "\nThe sites configuration \"" + QFileInfo(path(c.stored)).absoluteFilePath() +
                    "\" is loaded instead.";
        EXPECT_EQ(box.text, text);
    }
    // Boxes beyond these flags are not allowed, so the count is zero, one or two.
    const std::size_t boxes = (c.refused ? 1u : 0u) + (c.box ? 1u : 0u);
    ASSERT_EQ(prompts.seen().size(), boxes);
    if (c.box) {
        const MessageRequest& box = prompts.last().message;
        EXPECT_EQ(box.title, "Zandor");
        EXPECT_EQ(box.icon, QMessageBox::Information);
        EXPECT_EQ(box.parent, dialog.get());
        // An empty box key means no file was named at all; otherwise the box names the missing
        // file by its absolute path.
        EXPECT_EQ(box.text, QString(c.box).isEmpty()
                                ? QString("No sites configuration file selected.")
                                : "Sites configuration file doesn't exist: " +
                                      QFileInfo(path(c.box)).absoluteFilePath());
        // When a box reports the choice, no siteConfigChanged is emitted and Apply stays enabled.
        EXPECT_EQ(changed->count(), 0);
        EXPECT_TRUE(apply()->isEnabled());
    } else {
        // A settled choice emits siteConfigChanged once and disables Apply.
        EXPECT_EQ(changed->count(), 1);
        EXPECT_FALSE(apply()->isEnabled());
    }
    if (c.refused && !c.box) {
        // The choice went back to the default file: the next start loads it without a box.
        open();
        // refreshSitesConfig must show no further box and load the same file, because the stored
        // choice is now the default.
        dialog->refreshSitesConfig();
        EXPECT_EQ(prompts.seen().size(), boxes);
        EXPECT_EQ(loaded(), c.loadedBy);
        EXPECT_FALSE(storedAlternate());
    }
}

// Rows with a box naming a file leave loaded at before: nothing was loaded, so the marker from
// SetUp remains, as in AltFolderNoDefault, where the folder is refused and no default exists.
INSTANTIATE_TEST_SUITE_P(
    Choices, SitesConfigChoiceTest,
    ::testing::Values(
        ChoiceCase{"AltExists", true, "alt", true, false, true, "alt", nullptr, "alt"},
        ChoiceCase{"AltExistsNoDefault", true, "alt", false, false, true, "alt", nullptr, "alt"},
        ChoiceCase{"AltMissing", true, "missing", true, false, false, "default", nullptr,
                   "default"},
        ChoiceCase{"AltMissingNoDefault", true, "missing", false, false, false, "missing",
                   "missing", "before"},
        ChoiceCase{"AltMissingWorkingCopy", true, "missing", false, true, false, "work", nullptr,
                   "work"},
        ChoiceCase{"RelativeMissing", true, "gone.txt", false, false, false, "gone.txt", "gone.txt",
                   "before"},
        ChoiceCase{"AltFolder", true, "folder", true, false, false, "default", nullptr, "default",
                   "is a folder"},
        ChoiceCase{"AltFolderNoDefault", true, "folder", false, false, false, "default", "default",
                   "before", "is a folder"},
        ChoiceCase{"AltUnreadable", true, "locked", true, false, false, "default", nullptr,
                   "default", "cannot be read"},
        ChoiceCase{"NothingTyped", true, "", false, false, false, "", "", "before"},
        ChoiceCase{"Unchecked", false, "", true, false, false, "default", nullptr, "default"},
        ChoiceCase{"UncheckedNoDefault", false, "", false, false, false, "default", "default",
                   "before"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return info.param.name; });

TEST_F(SitesConfigDialogTest, ApplyAndDoneDoNothingWithoutAChange) {
    writeConfig(defaultFile, "default");
    open();
    // Unchecked, the field shows the default path and is disabled, and Apply is off because
    // nothing has changed.
    EXPECT_EQ(checkBox()->isChecked(), false);
    EXPECT_EQ(field()->text(), defaultFile);
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_FALSE(apply()->isEnabled());
    // Clicking a disabled Apply does nothing; Done then closes without loading, so loaded stays
    // before.
    click("applyButton");
    click("doneButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(changed->count(), 0);
    EXPECT_EQ(loaded(), "before");

    // Typing the stored text back is no change either.
    dialog->show();
    checkBox()->click();
    EXPECT_TRUE(apply()->isEnabled());
    // Checking and then unchecking returns to the stored state, so Apply turns off again.
    checkBox()->click();
    EXPECT_FALSE(apply()->isEnabled());
}

TEST_F(SitesConfigDialogTest, DoneClosesThenApplies) {
    // writeFile's returned path is the file that writeConfig then overwrites with the alt marker.
    writeConfig(writeFile("mine.txt", ""), "alt");
    open();
    checkBox()->click();
    type(workPath("mine.txt"));
    // Done closes with Accepted and still applies the pending choice: one signal, the alt marker
    // loaded and the typed path stored.
    click("doneButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(changed->count(), 1);
    EXPECT_EQ(loaded(), "alt");
    EXPECT_EQ(storedFile(), workPath("mine.txt"));
}

TEST_F(SitesConfigDialogTest, BrowseStartsInTheFieldsFolderElseInLastdir) {
    settings().setValue(ZDSystemSettings::Lastdir, workPath("last"));
    QDir().mkpath(workPath("configs"));
    open();
    checkBox()->click();

    type(workPath("configs/old.txt"));
    prompts.answerFile("");
    click("findSitesConfigButton");
    EXPECT_EQ(prompts.last().file.kind, FileRequest::Open);
    EXPECT_EQ(prompts.last().file.caption, "Find alternate sites configuration file");
    EXPECT_EQ(prompts.last().file.filter, "*.*");
    EXPECT_EQ(prompts.last().file.parent, dialog.get());
    // The browse dialog starts in the folder of the typed path when that folder exists.
    EXPECT_EQ(prompts.last().file.dir, workPath("configs"));
    // Cancelled: nothing changes.
    EXPECT_EQ(field()->text(), workPath("configs/old.txt"));
    EXPECT_EQ(settings().value(ZDSystemSettings::Lastdir).toString(), workPath("last"));

    type(workPath("nowhere/old.txt"));
    prompts.answerFile("/srv/study/sites/new.txt");
    click("findSitesConfigButton");
    // nowhere does not exist, so the start folder falls back to Lastdir; the chosen file then
    // fills the field and moves Lastdir to that file's folder.
    EXPECT_EQ(prompts.last().file.dir, workPath("last"));
    EXPECT_EQ(field()->text(), "/srv/study/sites/new.txt");
    EXPECT_EQ(settings().value(ZDSystemSettings::Lastdir).toString(), "/srv/study/sites");
    EXPECT_TRUE(apply()->isEnabled());

    // A name without a folder starts in the working folder.
    type("plain.txt");
    prompts.answerFile("");
    click("findSitesConfigButton");
    EXPECT_EQ(prompts.last().file.dir, "");
}

TEST_F(SitesConfigDialogTest, BlockedApplyLoadsNothingUntilReleased) {
    writeConfig(writeFile("mine.txt", ""), "alt");
    open();
    checkBox()->click();
    type(workPath("mine.txt"));
    EXPECT_TRUE(apply()->isEnabled());

    // setApplyBlocked disables Apply and keeps it off through further edits; Done still closes the
    // dialog but applies nothing.
    dialog->setApplyBlocked(true);
    EXPECT_FALSE(apply()->isEnabled());
    type(workPath("mine.txt"));
    EXPECT_FALSE(apply()->isEnabled());
    click("doneButton");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(changed->count(), 0);
    EXPECT_EQ(loaded(), "before");
    EXPECT_FALSE(storedAlternate());

    // Unblocking enables Apply again because the edited choice is still pending.
    dialog->setApplyBlocked(false);
    EXPECT_TRUE(apply()->isEnabled());
    click("applyButton");
    EXPECT_EQ(changed->count(), 1);
    EXPECT_EQ(loaded(), "alt");
}

TEST_F(SitesConfigDialogTest, ReloadReadsTheReplacedFileAndShowsTheSettledChoice) {
    writeConfig(defaultFile, "default");
    // The stored alternate names a missing file, so reload settles on the default file.
    settings().setValue(ZDSystemSettings::AltConfigFile, true);
    settings().setValue(ZDSystemSettings::SitesConfigFile, workPath("gone.txt"));
    open();
    EXPECT_TRUE(checkBox()->isChecked());
    // After reload the dialog shows the settled choice, not the stored one it opened with.
    dialog->reload();
    EXPECT_EQ(changed->count(), 1);
    EXPECT_EQ(loaded(), "default");
    EXPECT_FALSE(checkBox()->isChecked());
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_EQ(field()->text(), defaultFile);
    EXPECT_FALSE(apply()->isEnabled());
}
