/*
 * Tests LineTokenizer, which splits one line into tokens with their line and column, and
 * TokenReader, which streams tokens across the lines of a stream with peek and next. Both cut a
 * line at the comment marker. Separators in the kept set become tokens of their own, and those in
 * the dropped set only split tokens.
 */
#include "results/TokenReader.h"
#include "results/LineTokenizer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {
std::vector<std::string> texts(const std::vector<Token>& tokens) {
    std::vector<std::string> out;
    for (const Token& t : tokens)
        out.push_back(t.text);
    return out;
}
} // namespace

TEST(LineTokenizer, KeptAndDroppedSeparatorsAndComment) {
    // Columns count from 1 and are shifted by the last argument: "ab" at offset 0 gives 11 and "d"
    // at offset 8 gives 19.
    LineTokenizer line("ab :c,, d# rest, ignored", "#", ",", " ", 7, 10);
    EXPECT_EQ(texts(line.tokens()), (std::vector<std::string>{"ab", ":c", ",", ",", "d"}));
    const std::vector<int> columns{11, 14, 16, 17, 19};
    ASSERT_EQ(line.tokens().size(), columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        EXPECT_EQ(line.tokens()[i].column, columns[i]) << i;
        EXPECT_EQ(line.tokens()[i].line, 7);
        // Tokens from LineTokenizer alone carry no first, last or end flag.
        EXPECT_FALSE(line.tokens()[i].firstInLine || line.tokens()[i].lastInLine ||
                     line.tokens()[i].atEnd);
    }
    EXPECT_TRUE(LineTokenizer("# all comment", "#", "", " ", 1).tokens().empty());
    EXPECT_TRUE(LineTokenizer("   ", "#", "", " ", 1).tokens().empty());
}

TEST(TokenReader, LinesFlagsAndEnd) {
    // Comment and blank lines give nothing; CR of a CR LF line end is dropped; the last line
    // has no line feed, so it was cut short and gives no tokens.
    std::istringstream in("# head\r\n\r\na b\r\n  # only comment\n\tc #x\nd e");
    TokenReader reader(in, "", " \t");

    struct Expected {
        const char* text;
        int line, column;
        bool first, last;
    };
    // The tab before "c" takes one column, so "c" is at column 2.
    const Expected expected[] = {
        {"a", 3, 1, true, false},
        {"b", 3, 3, false, true},
        {"c", 5, 2, true, false}, // nothing follows, so the end is not a new line
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(reader.peek().text, e.text);
        const Token t = reader.next();
        EXPECT_EQ(t.text, e.text);
        EXPECT_EQ(t.line, e.line) << e.text;
        EXPECT_EQ(t.column, e.column) << e.text;
        EXPECT_EQ(t.firstInLine, e.first) << e.text;
        EXPECT_EQ(t.lastInLine, e.last) << e.text;
        EXPECT_FALSE(t.atEnd) << e.text;
    }
    // Once the stream is spent, each next returns an end token that repeats the last real token's
    // text and line.
    for (int i = 0; i < 3; ++i) {
        const Token t = reader.next();
        EXPECT_TRUE(t.atEnd);
        EXPECT_EQ(t.text, "c");
        EXPECT_EQ(t.line, 5);
    }
}

TEST(TokenReader, EmptyInputIsAtEndAtOnce) {
    std::istringstream in("\n# nothing\n\n");
    TokenReader reader(in, "", " ");
    EXPECT_TRUE(reader.peek().atEnd);
    EXPECT_TRUE(reader.next().atEnd);
    // With no token read at all, the end token's text is empty.
    EXPECT_EQ(reader.peek().text, "");
}

TEST(TokenReader, OnlyOneTrailingCarriageReturnIsDropped) {
    std::istringstream in("a\r\r\nb\rc\n");
    TokenReader reader(in, "", " ");
    // A carriage return inside a line is no separator, so it stays in the token.
    EXPECT_EQ(reader.next().text, "a\r");
    EXPECT_EQ(reader.next().text, "b\rc");
}
