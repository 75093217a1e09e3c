// Pictures of the text window (the sites viewer, with a word found), the sites-configuration
// dialog on the example study's file and the About box.
#include "shots/ShotRegistry.h"

#include "app/common/TextWindowSimple.h"
#include "app/main/InfoDialog.h"
#include "app/sites/SitesConfigDialog.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"

#include <QLineEdit>
#include <QPushButton>

#include <sstream>

ZANDOR_SHOTS(Frame) {
    {
        TextWindowSimple viewer;
        viewer.setWindowTitle("Zandor Sites Configuration");
        std::ostringstream text;
        text << "#\n# report date: 16-Dec-2026 14:05:00\n" << SitesConfig::instance();
        viewer.setText(QString::fromLatin1(text.str()));
        viewer.resize(600, 480);
        viewer.show();
        QLineEdit* find = viewer.findChild<QLineEdit*>("findLineEdit");
        find->setText("sample");
        viewer.findChild<QPushButton*>("findNextButton")->click();
        shots.save(&viewer, "text-window-find");
        find->setText("sampel");
        shots.save(&viewer, "text-window-not-found");
    }
    {
        ZDSystemSettings& settings = ZDSystemSettings::instance();
        settings.setValue(ZDSystemSettings::AltConfigFile, true);
        settings.setValue(ZDSystemSettings::SitesConfigFile, shots.studyPath("sites_config.txt"));
        SitesConfigDialog dialog;
        shots.save(&dialog, "sites-config-dialog");
        // An edit not yet applied: Apply is offered.
        dialog.findChild<QLineEdit*>("sitesConfigEdit")->setText(shots.studyPath("sites_new.txt"));
        shots.save(&dialog, "sites-config-dialog-changed");
    }
    {
        InfoDialog about;
        shots.save(&about, "about");
    }
}
