#pragma once
// The counts of an errors file: how many fish it lists and how many carry each of the
// fourteen error flags. Lines whose first field is not a tag id (the header comments) are
// skipped. No widgets: the errors page lays the counts out through ErrorTable, in the GUI
// thread; each page build owns the counts it reads.
#include "engine/ZDErrors.h"

#include <array>
#include <istream>
#include <string>
#include <string_view>

class ErrorCounts {
public:
    // How the reading of a file ended.
    enum class Outcome { Read, NotOpened, ReadError };

    // Counts one line of the file (its line feed gone; a trailing carriage return is
    // dropped). False for a line that names no fish.
    bool addLine(std::string_view line);
    // Counts every line of the stream, but for those longer than the line reader's bound.
    // False when the stream could not be read to its end: the counts are then those of
    // the lines before the error, which came at failedLine().
    bool read(std::istream& in);
    // The same for a file; NotOpened when the path is no regular file or cannot be opened.
    Outcome readFile(const std::string& path);

    long long total() const { return fish; }
    long long count(int code) const { return counts.at(static_cast<std::size_t>(code)); }
    long long failedLine() const { return failedLine_; }

private:
    ZDErrors record;
    long long fish = 0;
    std::array<long long, ZDErrors::NumCodes> counts{};
    long long failedLine_ = 0;
};
