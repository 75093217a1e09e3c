/*
 * Points the offscreen platform (unless one is already set), ProgramData, TMPDIR and every
 * QSettings format and scope at folders inside the given scratch folder, and records its path for
 * scratchFolder. The platform variable is set before the validity check, so it holds even when
 * false is returned.
 */
#include "common/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cstdlib>

namespace {
// A function-local static, so the path stays empty until isolateTestEnvironment succeeds.
QString& scratchRoot() {
    static QString root;
    return root;
}
} // namespace

namespace zandor_test {
QString scratchFolder() {
    return scratchRoot();
}

bool isolateTestEnvironment(QTemporaryDir& scratch) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!scratch.isValid())
        return false;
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
    return true;
}
} // namespace zandor_test
