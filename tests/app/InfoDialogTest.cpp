// The About box: its version line comes from the system settings, OK closes it.
#include "common/AppTest.h"

#include "app/main/InfoDialog.h"
#include "config/ProgramVersion.h"
#include "config/ZDSystemSettings.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

// Checks the About box in two steps: a dialog built while no version is stored shows the running
// program's version, and one built after a version is stored shows that text verbatim as plain
// text. The OK button is then clicked from inside the scripted dialog answer, so execDialog
// returns Accepted and the recorded prompt carries the dialog's title.
class InfoDialogTest : public AppTest {};

TEST_F(InfoDialogTest, ShowsTheStoredVersionAndClosesOnOk) {
    ZDSystemSettings& settings = ZDSystemSettings::instance();
    {
        InfoDialog dialog;
        EXPECT_EQ(dialog.windowTitle(), "About Zandor");
        // Nothing stored: the running program's version.
        EXPECT_EQ(dialog.findChild<QLabel*>("versionLabel")->text(), QLatin1String(programVersion));
    }
    settings.setValue(ZDSystemSettings::Version, "4.20.0 <beta>");
    InfoDialog dialog;
    QLabel* version = dialog.findChild<QLabel*>("versionLabel");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), "4.20.0 <beta>");
    EXPECT_EQ(version->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.findChild<QLabel*>("TextLabel2")->text(), "PIT Tag Data Pre-Processor");

    prompts.answerDialog([](QDialog* shown) {
        QTest::mouseClick(shown->findChild<QPushButton*>("buttonOk"), Qt::LeftButton);
        return shown->result();
    });
    EXPECT_EQ(Prompts::current().execDialog(&dialog), QDialog::Accepted);
    EXPECT_EQ(prompts.last().dialogTitle, "About Zandor");
}
