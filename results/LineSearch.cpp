/*
 * Streams a file through the line reader, counting the lines that hold a code and keeping only the
 * first few, and calls pause after each block of lines or bytes. searchFile opens only regular
 * files, and grepLines keeps every match. LineSearch caches the result for each path and code
 * pair, so a later request during the same tracking either reuses the cached matches or searches
 * again with a larger keep.
 */
#include "results/LineSearch.h"

#include "config/InputFile.h"
#include "config/LineReader.h"
#include "config/TextHelpers.h"

#include <algorithm>
#include <fstream>
#include <limits>

namespace {
// Read between two pauses of a search: a few milliseconds of reading and matching.
constexpr long long linesPerPause = 4096;
// Eight shifted left by twenty bits, that is 8 MiB.
constexpr std::size_t bytesPerPause = std::size_t(8) << 20;
} // namespace

LineMatches searchLines(std::istream& in, const std::string& code, std::size_t keep,
                        const LineVisitor& each, const std::function<void()>& pause) {
    LineMatches found;
    if (code.empty())
        return found;
    LineReader reader(in);
    std::string_view line;
    long long lineNumber = 0;
    long long linesSincePause = 0;
    std::size_t bytesSincePause = 0;
    while (reader.next(line)) {
        ++lineNumber;
        // An overlong line arrives empty, so it is counted at the reader's full bound rather than
        // at zero; the +1 stands for the line feed, so ten lines of 99 bytes add 1000.
        bytesSincePause += reader.overlong() ? LineReader::maxLineLength : line.size() + 1;
        // The pause fires at whichever limit is reached first, and both counters restart from
        // zero.
        if (pause && (++linesSincePause == linesPerPause || bytesSincePause >= bytesPerPause)) {
            linesSincePause = 0;
            bytesSincePause = 0;
            pause();
        }
        // An overlong line comes empty and is never found.
        line = withoutCarriageReturn(line);
        if (line.empty() || line.front() == '#' || line.find(code) == std::string_view::npos)
            continue;
        ++found.matched;
        if (found.lines.size() < keep)
            found.lines.emplace_back(line);
        if (each)
            each(line);
    }
    if (reader.failed()) {
        found.readError = true;
        // The error is placed on the line after the last one read in full.
        found.failedLine = lineNumber + 1;
    }
    return found;
}

LineMatches searchFile(const std::string& path, const std::string& code, std::size_t keep,
                       const LineVisitor& each, const std::function<void()>& pause) {
    // A folder, FIFO or device is no file of matching lines: a FIFO would block the
    // window until a writer came, /dev/zero would be read for ever.
    std::ifstream in;
    if (code.empty() || !openInputFile(in, path))
        return LineMatches();
    return searchLines(in, code, keep, each, pause);
}

std::vector<std::string> grepLines(const std::string& path, const std::string& code) {
    return searchFile(path, code, std::numeric_limits<std::size_t>::max()).lines;
}

const LineMatches& LineSearch::lines(const std::string& path, const std::string& code,
                                     std::size_t keep, const LineVisitor& each) {
    const auto key = std::make_pair(path, code);
    auto it = found.find(key);
    if (it != found.end()) {
        const LineMatches& known = it->second;
        // Enough means the cache already holds every match, or at least keep lines.
        const bool enough = known.complete() || known.lines.size() >= keep;
        // A file that failed to read is not read again during the request.
        if (known.readError || (enough && !each))
            return known;
        if (known.complete()) {
            for (const std::string& line : known.lines)
                each(line);
            return known;
        }
        // The new search keeps at least as many lines as the cached entry, so replacing that entry
        // never loses kept lines.
        keep = std::max(keep, known.lines.size());
    }
    LineMatches matches = searchFile(path, code, keep, each, pause);
    if (it == found.end())
        it = found.emplace(key, std::move(matches)).first;
    else
        it->second = std::move(matches);
    return it->second;
}
