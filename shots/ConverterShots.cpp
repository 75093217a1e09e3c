// The data converter on the example study's data folder (both pages), then after a
// conversion of small older-layout files in a folder of its own.
#include "shots/ShotRegistry.h"

#include "app/convert/DataConverterImpl.h"
#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

// The study's data folder is saved here so it can be restored after the temporary folder has been
// used.
ZANDOR_SHOTS(DataConverter) {
    ZandorSettings& settings = ZandorSettings::instance();
    const std::string studyData = settings.getString(ZandorSettings::DataDir);
    {
        // Each dialog lives in its own block so it is destroyed before the next one is made.
        DataConverterImpl dialog(nullptr);
        dialog.show();
        shots.save(&dialog, "data-converter-observations");
        // The first picture shows the tab the dialog opens on; only then is the tagging tab
        // brought forward.
        dialog.findChild<QTabWidget*>("tabWidget")
            ->setCurrentWidget(dialog.findChild<QWidget*>("tagTab"));
        shots.save(&dialog, "data-converter-tagging");
    }

    // The temporary folder, and the files written into it, are removed when it goes out of scope.
    QTemporaryDir folder;
    const std::pair<const char*, const char*> files[] = {
        {"spring03.obs", "Rec,Tag Code,Site,Obs Time,Antenna Group,Coils\n"
                         "1,3D9.1BF3C1D2E4,BON,2003-05-01 13:45:10,A,01\n"
                         "2,3D9.1BF3C1D2E5,MCN,2003-05-02 08:00:00,B,02 03\n"},
        {"spring03.tag", "Release Key,Tag Code,Species,Rear,Length\n"
                         "R1,3D9.1BF3C1D2E4,1,H,142\nR1,3D9.1BF3C1D2E5,1,W,150\n"},
        {"spring03.rel", "Release Key,Release Date,Release Time\nR1,04/02/2003,09:30:00\n"}};
    for (const auto& [name, text] : files) {
        QFile file(folder.filePath(name));
        // Any failure returns before DataDir has changed, so no restore is needed on these paths.
        if (!folder.isValid() || !file.open(QIODevice::WriteOnly))
            return;
        file.write(text);
    }
    std::string folderText;
    // The path must convert to setting text; if not, the shot is skipped and the settings are left
    // untouched.
    if (!settingTextOf(folder.path(), folderText))
        return;
    settings.set(ZandorSettings::DataDir, folderText);
    {
        DataConverterImpl dialog(nullptr);
        dialog.show();
        dialog.findChild<QComboBox*>("relCombo")->setCurrentIndex(1);
        dialog.convert();
        // Conversion runs asynchronously, so the shot waits until converting() turns false before
        // saving the picture.
        Shots::waitFor([&] { return !dialog.converting(); });
        shots.save(&dialog, "data-converter-done");
    }
    // Puts the study's data folder back so later shots see it.
    settings.set(ZandorSettings::DataDir, studyData);
}
