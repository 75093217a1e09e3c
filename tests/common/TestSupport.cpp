/*
 * File, path and text helpers for tests, all taking std::string paths in the file system's
 * encoding. scratchPath and makeTestFolder build on the folder recorded by isolateTestEnvironment,
 * so that must have run first.
 */
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace zandor_test {
std::string encodedPath(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::string scratchPath(const std::string& name) {
    return encodedPath(scratchFolder()) + "/" + name;
}

std::string makeTestFolder(const std::string& prefix) {
    // current_test_info is null when no test is running, so this may only be called from a test
    // body or fixture.
    const std::string path =
        scratchPath(prefix + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(QFile::decodeName(path.c_str()));
    return path;
}

std::vector<std::string> textLines(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    // getline drops each line feed and gives no empty last line after a final one: "a\n" gives one
    // line.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> fileLines(const std::string& path) {
    return textLines(fileBytes(path));
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool fileExists(const std::string& path) {
    return std::ifstream(path).is_open();
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::string::size_type pos = 0; (pos = text.find(from, pos)) != std::string::npos;
         pos += to.size())
        text.replace(pos, from.size(), to);
}
} // namespace zandor_test
