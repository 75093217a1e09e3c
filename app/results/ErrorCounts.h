#pragma once
// The counts of an errors file: how many fish it lists and how many carry each of the
// fourteen error flags. Lines whose first field is not a tag id (the header comments) are
// skipped. No widgets; the errors page lays the counts out.
#include "engine/ZDErrors.h"

#include <array>
#include <string>
#include <string_view>

class ErrorCounts {
public:
    // Counts one line of the file (its line feed gone; a trailing carriage return is
    // dropped). False for a line that names no fish.
    bool addLine(std::string_view line);
    // Counts every line of the file, but for those longer than the line reader's bound;
    // false when the path is no regular file or cannot be opened.
    bool readFile(const std::string& path);

    long long total() const { return fish; }
    long long count(int code) const { return counts.at(static_cast<std::size_t>(code)); }

private:
    ZDErrors record;
    long long fish = 0;
    std::array<long long, ZDErrors::NumCodes> counts{};
};
