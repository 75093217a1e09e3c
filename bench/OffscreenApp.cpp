/*
 * Builds the offscreen QApplication only after pointing the platform, the application-data folder
 * and every settings path at a temporary folder, and reports peak memory through getrusage.
 */
#include "bench/OffscreenApp.h"

#include <QFile>
#include <QSettings>

#include <sys/resource.h>

OffscreenApp::OffscreenApp(int& argc, char** argv) {
    if (!scratch.isValid())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ProgramData", QFile::encodeName(scratch.path()));
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, scratch.path());
    // Built last, once the environment and the paths are in place.
    app = std::make_unique<QApplication>(argc, argv);
    Q_INIT_RESOURCE(app);
}

OffscreenApp::~OffscreenApp() = default;

double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}
