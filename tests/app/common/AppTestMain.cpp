// Main of the GUI test program: the test environment of every test program, then a
// QApplication, no network proxy, the program's resources and accessible interfaces.
#include "app/common/AccessibleFactory.h"
#include "common/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QNetworkProxy>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir scratch(QDir::tempPath() + "/zandor-apptest-XXXXXX");
    if (!zandor_test::isolateTestEnvironment(scratch))
        return 2;

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("WYM");
    QCoreApplication::setApplicationName("Zandor");
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    Q_INIT_RESOURCE(app);
    AccessibleFactory::install();

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
