// The readers behind the results pages (the errors page's counts, the travel-time matrix,
// the tracker's line search) on a file whose reading fails part-way, as on a failing disk:
// each stops there and says at which line, so that its page does not show the lines
// before the error as if they were the whole file.
#include "common/TestSupport.h"
#include "results/ErrorCounts.h"
#include "results/LineSearch.h"
#include "results/TravelTimeStatistics.h"

#include <gtest/gtest.h>

#include <functional>
#include <istream>
#include <string>

namespace {

// The fixture's bytes up to the end of its line `lines`, then the first bytes of the next
// line, after which every read fails.
std::string firstLines(const std::string& fixture, int lines) {
    const std::string text = zandor_test::fileBytes(zandor_test::dataPath(fixture));
    std::size_t end = 0;
    for (int i = 0; i < lines; ++i)
        end = text.find('\n', end) + 1;
    return text.substr(0, end + 3);
}

// What a reader made of a stream: whether it took it for read to its end, the line the
// error came at, and what it found before (a count, or the number of lines found).
struct Reading {
    bool complete;
    long long failedLine;
    long long found;
};

} // namespace

TEST(PageReaders, AReadErrorPartWayIsNoEndOfTheFile) {
    const struct {
        const char* name;
        std::string text;
        std::function<Reading(std::istream&)> read;
        Reading expected;
    } cases[] = {
        // Two fish of three counted, then the error in the line of the third.
        {"errors file",
         firstLines("results/errors/three_fish_crlf.err", 4),
         [](std::istream& in) {
             ErrorCounts counts;
             const bool complete = counts.read(in);
             return Reading{complete, counts.failedLine(), counts.total()};
         },
         {false, 5, 2}},
        {"detection dates",
         firstLines("results/two_sites.dd", 3),
         [](std::istream& in) {
             TravelTimeMatrix matrix;
             const bool complete = matrix.read(in) == TravelTimeMatrix::Outcome::Read;
             return Reading{complete, matrix.failedLine(), matrix.cell(0, 1).count()};
         },
         {false, 4, 2}},
        // The error in the header: no header, and no "No header found" either.
        {"detection dates, header",
         firstLines("results/two_sites.dd", 0),
         [](std::istream& in) {
             TravelTimeMatrix matrix;
             const TravelTimeMatrix::Outcome outcome = matrix.read(in);
             return Reading{outcome != TravelTimeMatrix::Outcome::ReadError, matrix.failedLine(),
                            matrix.size()};
         },
         {false, 1, 0}},
        // The comment names the tag and is never found; the first detection is.
        {"tracker search",
         firstLines("results/tracker/data/trk.obs", 3),
         [](std::istream& in) {
             const LineMatches found = searchLines(in, "3D9.AAA1", 10);
             return Reading{!found.readError, found.failedLine, found.matched};
         },
         {false, 4, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zandor_test::FailingBuffer buffer(c.text);
        std::istream in(&buffer);
        const Reading got = c.read(in);
        EXPECT_EQ(got.complete, c.expected.complete);
        EXPECT_EQ(got.failedLine, c.expected.failedLine);
        EXPECT_EQ(got.found, c.expected.found);
    }
}
