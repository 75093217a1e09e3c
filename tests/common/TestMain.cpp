// Shared main of the library test programs: the test environment (see TestEnvironment.h),
// then a core application.
#include "common/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QTemporaryDir scratch(QDir::tempPath() + "/zandor-test-XXXXXX");
    if (!zandor_test::isolateTestEnvironment(scratch))
        return 2;

    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("WYM");
    QCoreApplication::setApplicationName("Zandor");

    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
