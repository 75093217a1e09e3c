#pragma once
// Keeps a test program away from the user's machine: the offscreen platform, and the
// settings store, the application-data folder and the temporary folder all inside one
// fresh scratch folder (removed at exit with the QTemporaryDir). Call it first in main,
// before anything touches the platform: test discovery runs the binary too.
#include <QTemporaryDir>

namespace zandor_test {
// False when the scratch folder cannot be made.
bool isolateTestEnvironment(QTemporaryDir& scratch);
} // namespace zandor_test
