// Shared main of every test program. It isolates each run from the user's machine:
// the settings store, the application-data folder and the temporary folder all point
// into one fresh temporary folder that is removed at exit.
#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

#ifdef ZANDOR_TEST_GUI
#include <QApplication>
#endif

namespace {
QString& scratchRoot() {
    static QString root;
    return root;
}
} // namespace

namespace zandor_test {
QString scratchFolder() {
    return scratchRoot();
}
} // namespace zandor_test

int main(int argc, char** argv) {
    // Before anything touches the platform: test discovery runs this binary too.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QTemporaryDir scratch(QDir::tempPath() + "/zandor-test-XXXXXX");
    if (!scratch.isValid())
        return 2;
    scratchRoot() = scratch.path();
    const QByteArray base = QFile::encodeName(scratch.path());
    QDir(scratch.path()).mkpath("programdata");
    QDir(scratch.path()).mkpath("tmp");
    QDir(scratch.path()).mkpath("settings");
    setenv("ProgramData", (base + "/programdata").constData(), 1);
    unsetenv("ALLUSERSPROFILE");
    setenv("TMPDIR", (base + "/tmp").constData(), 1);

    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path() + "/settings");
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                       scratch.path() + "/settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path() + "/settings");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, scratch.path() + "/settings");

#ifdef ZANDOR_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    QCoreApplication::setOrganizationName("WYM");
    QCoreApplication::setApplicationName("Zandor");

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
