/*
 * Tallies error codes over a file of per-fish records. Each line is parsed into the one reused
 * record, and every line that reads adds a fish to the total and one to the tally of each code the
 * record has set. read reports whether the line reader failed and, when it did, records the number
 * of the line after the last one read.
 */
#include "results/ErrorCounts.h"

#include "config/InputFile.h"
#include "config/LineReader.h"
#include "config/TextHelpers.h"

#include <fstream>
#include <sstream>

bool ErrorCounts::addLine(std::string_view line) {
    line = withoutCarriageReturn(line);
    std::istringstream in{std::string(line)};
    // Cleared before every line so that codes from an earlier fish do not carry over.
    record.clearAll();
    record.valid = true;
    if (!record.read(in))
        return false;
    ++fish;
    for (int code = 0; code < ZDErrors::NumCodes; ++code)
        if (record.test(code))
            ++counts[static_cast<std::size_t>(code)];
    return true;
}

bool ErrorCounts::read(std::istream& in) {
    LineReader reader(in);
    std::string_view line;
    long long lineNumber = 0;
    while (reader.next(line)) {
        ++lineNumber;
        addLine(line); // an overlong line comes empty and names no fish
    }
    // A failure after 10 lines records 11; a complete read records 0.
    failedLine_ = reader.failed() ? lineNumber + 1 : 0;
    return !reader.failed();
}

ErrorCounts::Outcome ErrorCounts::readFile(const std::string& path) {
    std::ifstream in;
    if (!openInputFile(in, path))
        return Outcome::NotOpened;
    return read(in) ? Outcome::Read : Outcome::ReadError;
}
