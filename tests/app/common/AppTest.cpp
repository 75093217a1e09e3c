/*
 * Gives each GUI test its own emptied working folder, named suite.test below the scratch folder,
 * and makes it the current folder while the test runs. SetUp also clears the stored settings,
 * resets the run settings to their defaults, empties the sites configuration and installs the
 * test's scripted prompts. TearDown uninstalls the prompts, checks that no queued answer is left
 * and returns to the folder that was current before. The path and file helpers resolve against
 * workDir, so they rely on SetUp having run first.
 */
#include "common/AppTest.h"

#include "common/TestSupport.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

void AppTest::SetUp() {
    savedDir = QDir::currentPath();
    const QString name =
        QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    const QString suite = QString::fromLatin1(
        ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name());
    workDir = zandor_test::scratchFolder() + "/work/" + suite + "." + name;
    workDir.replace('/', '/');
    // Clearing first removes whatever an earlier run of the same test left there, so every run
    // starts from an empty folder.
    QDir(workDir).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(workDir));
    // A failed ASSERT returns from SetUp, and GoogleTest then does not run the test body.
    ASSERT_TRUE(QDir::setCurrent(workDir));

    QSettings().clear();
    ZandorSettings& settings = ZandorSettings::instance();
    settings.setDefaults(true);
    SitesConfig::instance().clear();
    Prompts::install(&prompts);
}

void AppTest::TearDown() {
    // The prompts are uninstalled before the check, so the object is no longer in use when its
    // queue is inspected.
    Prompts::install(nullptr);
    EXPECT_EQ(prompts.pending(), 0) << "answers queued but never asked for";
    QDir::setCurrent(savedDir);
}

QString AppTest::workPath(const QString& relative) const {
    return workDir + "/" + relative;
}

QString AppTest::writeFile(const QString& relative, const QByteArray& bytes) const {
    const QString path = workPath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(bytes);
    return path;
}

QString AppTest::fixture(const QString& relative) {
    return QString::fromLatin1(ZANDOR_TEST_DATA) + "/" + relative;
}

void AppTest::copyFixture(const QString& from, const QString& to) const {
    QFile source(fixture(from));
    if (!source.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot read the fixture " << from.toStdString();
    writeFile(to, source.readAll());
}

bool AppTest::waitFor(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}
