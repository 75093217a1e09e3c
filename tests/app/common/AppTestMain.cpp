// Main of the GUI test program. Before anything touches the platform (test discovery
// runs this binary too): the offscreen platform, a private settings store, ProgramData
// and TMPDIR in one fresh scratch folder, no network proxy, and the program's resources.
#include <QApplication>
#include <QDir>
#include <QNetworkProxy>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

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
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QTemporaryDir scratch(QDir::tempPath() + "/zandor-apptest-XXXXXX");
    if (!scratch.isValid())
        return 2;
    scratchRoot() = scratch.path();
    const QByteArray base = QFile::encodeName(scratch.path());
    for (const char* folder : {"programdata", "tmp", "settings", "work"})
        QDir(scratch.path()).mkpath(folder);
    setenv("ProgramData", (base + "/programdata").constData(), 1);
    unsetenv("ALLUSERSPROFILE");
    setenv("TMPDIR", (base + "/tmp").constData(), 1);
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, scratch.path() + "/settings");

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("WYM");
    QCoreApplication::setApplicationName("Zandor");
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    Q_INIT_RESOURCE(app);

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
