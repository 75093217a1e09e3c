/*
 * Checks LineReader against std::getline as the reference, over block sizes from 1 byte to 256
 * KiB, so lines fall across block boundaries in some runs. Further cases bound the line length,
 * feed endless or failing stream buffers, and check a leading byte order mark and getBoundedLine;
 * readAll gathers each line with its overlong flag plus the reader's final failed and unterminated
 * states.
 */
#include "config/LineReader.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> byGetline(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> byReader(const std::string& text, std::size_t blockSize) {
    std::istringstream in(text);
    LineReader reader(in, blockSize);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line))
        lines.emplace_back(line);
    // After the last line the reader has drained the stream, leaving eof and fail set, and it
    // stays exhausted on a further call.
    EXPECT_TRUE(in.eof());
    EXPECT_TRUE(in.fail());
    EXPECT_FALSE(reader.next(line));
    return lines;
}

TEST(LineReader, GivesTheLinesOfGetline) {
    const std::vector<std::string> texts = {
        "",
        "\n",
        "\n\n",
        "a",
        "a\n",
        "a\nb",
        "a\nb\n",
        "a\n\nb\n\n",
        "first line\r\nsecond\r\n",
        std::string("nul\0inside\nline", 16),
        "3D9.1BF1025CC3,ESX,2011-05-05 22:02:53,23\n3D9.1BF1025CC3,ESX,2011-05-05 22:03:28,22",
        std::string(1000, 'x') + "\n" + std::string(3, 'y') + "\n" + std::string(700, 'z'),
    };
    for (const std::string& text : texts) {
        // 1u << 18 is 262144 bytes, more than any text here, so one block holds the whole input.
        for (std::size_t block : {1u, 2u, 3u, 7u, 64u, 1u << 18}) {
            EXPECT_EQ(byReader(text, block), byGetline(text)) << "block " << block;
        }
    }
}

TEST(LineReader, ReadsNothingFromAStreamThatIsNotGood) {
    std::istringstream in("a\nb\n");
    in.setstate(std::ios::failbit);
    LineReader reader(in);
    std::string_view line;
    EXPECT_FALSE(reader.next(line));
}

using zandor_test::FailingBuffer;

struct Read {
    std::vector<std::string> lines;
    std::vector<bool> overlong;
    bool failed = false;
    bool unterminated = false;
};

Read readAll(std::istream& in, std::size_t blockSize, std::size_t maxLength) {
    LineReader reader(in, blockSize, maxLength);
    Read read;
    std::string_view line;
    while (reader.next(line)) {
        read.lines.emplace_back(line);
        // overlong is read right after next, so it describes the line just handed out.
        read.overlong.push_back(reader.overlong());
    }
    read.failed = reader.failed();
    read.unterminated = reader.unterminated();
    return read;
}

TEST(LineReader, LinesPastTheBoundAreReadPastAndMarked) {
    // Bound 8: "123456789" is one byte too long, with or without its line feed.
    for (std::size_t block : {1u, 3u, 64u}) {
        std::istringstream in("12345678\n123456789\nok\n" + std::string(100, ',') + "\nend\n" +
                              std::string(50, '0'));
        const Read read = readAll(in, block, 8);
        // Each overlong line comes out empty and flagged, and reading resumes at the line after
        // it; the 50 trailing zeros are overlong and unterminated.
        EXPECT_EQ(read.lines, (std::vector<std::string>{"12345678", "", "ok", "", "end", ""}))
            << block;
        EXPECT_EQ(read.overlong, (std::vector<bool>{false, true, false, true, false, true}))
            << block;
        EXPECT_TRUE(read.unterminated);
        EXPECT_FALSE(read.failed);
    }
}

// An endless stream of zeros without a line feed, as /dev/zero gives.
class ZeroBuffer : public std::streambuf {
protected:
    int_type underflow() override {
        std::fill(std::begin(block), std::end(block), '\0');
        // Refills the same 4096-byte block on every underflow, so the stream never ends and never
        // holds a line feed.
        setg(block, block, block + sizeof block);
        return 0;
    }

private:
    char block[4096];
};

TEST(LineReader, AStreamWithoutLineFeedsGivesAnOverlongLineAtOnce) {
    ZeroBuffer zeros;
    std::istream in(&zeros);
    // Blocks of 4096 bytes and a bound of 65536: the reader must return one empty overlong line
    // rather than read without end.
    LineReader reader(in, 1 << 12, 1 << 16);
    std::string_view line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_TRUE(reader.overlong());
    EXPECT_TRUE(line.empty());
}

TEST(LineReader, AByteOrderMarkAtTheStartIsSkipped) {
    for (std::size_t block : {1u, 2u, 64u}) {
        std::istringstream marked("\xEF\xBB\xBF"
                                  "first\n\xEF\xBB\xBF"
                                  "second\n");
        EXPECT_EQ(readAll(marked, block, 100).lines,
                  (std::vector<std::string>{"first", "\xEF\xBB\xBF"
                                                     "second"}));
        std::istringstream onlyMark("\xEF\xBB\xBF");
        EXPECT_TRUE(readAll(onlyMark, block, 100).lines.empty());
        std::istringstream halfMark("\xEF\xBB");
        // Two of the mark's three bytes are no mark and come through as a line.
        EXPECT_EQ(readAll(halfMark, block, 100).lines, (std::vector<std::string>{"\xEF\xBB"}));
    }
}

TEST(LineReader, AReadErrorIsNoEndOfTheStream) {
    FailingBuffer buffer("one\ntwo\nthr");
    std::istream in(&buffer);
    // Block size 4 over the 11 bytes "one\ntwo\nthr": the buffer hands them out, then throws on
    // the next read, which the reader reports as failed.
    const Read read = readAll(in, 4, 100);
    // The part of a line before the error is not handed out.
    EXPECT_EQ(read.lines, (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(read.failed);
    EXPECT_TRUE(in.bad());
}

TEST(LineReader, BoundedGetline) {
    std::istringstream in("short\n" + std::string(20, 'x') + "\nlast");
    std::string line;
    bool overlong = false;
    ASSERT_TRUE(getBoundedLine(in, line, overlong, 10));
    EXPECT_EQ(line, "short");
    EXPECT_FALSE(overlong);
    ASSERT_TRUE(getBoundedLine(in, line, overlong, 10));
    // The 20 x's exceed the bound of 10: the line comes back empty with overlong set, and the next
    // call reads on from "last".
    EXPECT_EQ(line, "");
    EXPECT_TRUE(overlong);
    ASSERT_TRUE(getBoundedLine(in, line, overlong, 10));
    EXPECT_EQ(line, "last");
    EXPECT_FALSE(getBoundedLine(in, line, overlong, 10));

    FailingBuffer buffer("ab");
    std::istream failing(&buffer);
    // With the default bound, the throwing buffer still makes the call return false and leaves the
    // stream bad.
    EXPECT_FALSE(getBoundedLine(failing, line, overlong));
    EXPECT_TRUE(failing.bad());
}

} // namespace
