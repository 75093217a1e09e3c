#pragma once
// Base of the GUI tests: every test runs in a fresh working folder of its own, with the
// scripted prompts installed, the run settings at their defaults, an empty sites
// configuration and an empty system-settings store. At the end every queued answer must
// have been used.
#include "common/ScriptedPrompts.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

#include <functional>

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path of a file or folder in the working folder.
    QString workPath(const QString& relative) const;
    // Writes bytes into the working folder (folders made as needed); returns its path.
    QString writeFile(const QString& relative, const QByteArray& bytes) const;
    // Path of a fixture under tests/data.
    static QString fixture(const QString& relative);
    // Copies the fixture under tests/data into the working folder (folders made as needed).
    void copyFixture(const QString& from, const QString& to) const;
    // Waits for the condition while events are processed; false after the time-out.
    static bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000);

    ScriptedPrompts prompts;
    QString workDir;

private:
    QString savedDir;
};
