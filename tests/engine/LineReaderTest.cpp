/*
 * Checks that LineReader splits a stream into the same lines as std::getline, including empty and
 * blank lines, CR before LF, an embedded NUL, a last line without a line feed, and lines longer
 * than the block. The check is repeated for many block sizes, so lines cross block boundaries. The
 * reader must also give nothing once the stream is not good.
 */
#include "engine/LineReader.h"

#include <gtest/gtest.h>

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

// Once next returns false, the stream must have hit end of file with its fail bit set, and further
// calls must keep returning false.
std::vector<std::string> byReader(const std::string& text, std::size_t blockSize) {
    std::istringstream in(text);
    LineReader reader(in, blockSize);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.next(line))
        lines.emplace_back(line);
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
        // Sizes run from one byte, where every line spans many reads, to a block larger than any
        // text here.
        for (std::size_t block : {1u, 2u, 3u, 7u, 64u, 1u << 18}) {
            EXPECT_EQ(byReader(text, block), byGetline(text)) << "block " << block;
        }
    }
}

TEST(LineReader, ReadsNothingFromAStreamThatIsNotGood) {
    std::istringstream in("a\nb\n");
    // The fail bit is set before the reader exists, so next must not return the text still in the
    // buffer.
    in.setstate(std::ios::failbit);
    LineReader reader(in);
    std::string_view line;
    EXPECT_FALSE(reader.next(line));
}

} // namespace
