#pragma once
// Helpers shared by the test programs.
#include <QString>

#include <algorithm>
#include <ios>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

namespace zandor_test {
// The per-run scratch folder made by the test main (settings, ProgramData, TMPDIR live in it).
QString scratchFolder();

// Path of a fixture under tests/data.
inline std::string dataPath(const std::string& relative) {
    return std::string(ZANDOR_TEST_DATA) + "/" + relative;
}

// A path as the file system names it (QFile::encodeName).
std::string encodedPath(const QString& path);

// A path in the scratch folder; nothing is made.
std::string scratchPath(const std::string& name);

// A folder of the scratch folder named prefix and the running test's name, made if missing,
// so that every test writes its files apart.
std::string makeTestFolder(const std::string& prefix);

// The lines of a text or a file, without their line feeds; none for a missing file.
std::vector<std::string> textLines(const std::string& text);
std::vector<std::string> fileLines(const std::string& path);

// Every byte of a file; "" for a missing one.
std::string fileBytes(const std::string& path);

bool fileExists(const std::string& path);

// Replaces every occurrence of from, left to right; the replacement is not searched again.
void replaceAll(std::string& text, const std::string& from, const std::string& to);

// A stream buffer that delivers its text and then fails to read, as a failing disk does
// (the file streams throw from their buffers).
class FailingBuffer : public std::streambuf {
public:
    explicit FailingBuffer(std::string text) : text(std::move(text)) {
        setg(this->text.data(), this->text.data(), this->text.data() + this->text.size());
    }

protected:
    int_type underflow() override { throw std::ios_base::failure("read error"); }
    // What is left first, as a read that ends early; the error with the next read.
    std::streamsize xsgetn(char* s, std::streamsize n) override {
        const std::streamsize count = std::min(n, static_cast<std::streamsize>(egptr() - gptr()));
        if (count == 0)
            throw std::ios_base::failure("read error");
        std::copy(gptr(), gptr() + count, s);
        gbump(static_cast<int>(count));
        return count;
    }

private:
    std::string text;
};
} // namespace zandor_test
