#pragma once
// Helpers shared by the test programs.
#include <QString>

#include <string>

namespace zandor_test {
// The per-run scratch folder made by the test main (settings, ProgramData, TMPDIR live in it).
QString scratchFolder();

// Path of a fixture under tests/data.
inline std::string dataPath(const std::string& relative) {
    return std::string(ZANDOR_TEST_DATA) + "/" + relative;
}
} // namespace zandor_test
