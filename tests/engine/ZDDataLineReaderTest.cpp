/*
 * Tests ZDData's line reader through a record whose parse accepts every row or answers from a
 * queue. The tests cover how readLine splits fields, how it joins a date with the time after it,
 * how it rejects empty lines and marks failed rows before the first good one as header rows, and
 * how stream extraction feeds it line by line. Further checks cover isTagId and the missing-value
 * marker.
 */
#include "engine/ZDData.h"

#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A record that accepts every row (or answers from a queue), so that the splitting and the
// header logic can be seen on their own.
class ProbeRecord : public ZDData {
public:
    ProbeRecord() : ZDData(4) {}
    // Counts each call; with an empty queue every row parses, otherwise the front answer is used
    // once and dropped.
    bool parse() override {
        ++parseCalls;
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void write(std::ostream& out) const override { out << "probe"; }

    std::deque<bool> answers;
    int parseCalls = 0;
};

using Fields = std::vector<std::string_view>;

struct SplitCase {
    std::string line;
    Fields fields;
};

// A comma or tab makes those the separators and leaves blanks inside fields; otherwise each blank
// separates, so two blanks give an empty field. A bar is a field of its own, quotes are removed (a
// doubled quote joins the halves) and one trailing carriage return is dropped.
TEST(ZDDataLineReader, SplitsFieldsAsTheTokenizerWithEmptyTokensKept) {
    const std::vector<SplitCase> cases = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,b,", {"a", "b", ""}},
        {",a", {"", "a"}},
        {"a,,b", {"a", "", "b"}},
        {"a\tb c", {"a", "b c"}}, // a tab: comma and tab separate, blanks stay in fields
        {"a, b", {"a", " b"}},    // fields are not trimmed
        {"a b  c", {"a", "b", "", "c"}},
        {" a", {"", "a"}},
        {"a ", {"a", ""}},
        {"a|b", {"a", "|", "b"}},
        {"a,|,b", {"a", "", "|", "", "b"}},
        {"|", {"", "|", ""}},
        {"a||b", {"a", "|", "", "|", "b"}},
        {"a|,b", {"a", "|", "", "b"}},
        {"\"a\",\"b\"", {"a", "b"}},
        {"\"\"", {""}},
        {"\"x\"\"y\" z", {"xy", "z"}},
        {"a,b\r", {"a", "b"}},
        {"a,b\r\r", {"a", "b\r"}}, // one carriage return only
        {"\xD6l\xE9,\xFF\x80", {"\xD6l\xE9", "\xFF\x80"}},
        {"a,b\x01,c", {"a", "b\x01", "c"}},
    };
    for (const SplitCase& c : cases) {
        ProbeRecord r;
        EXPECT_TRUE(r.readLine(c.line)) << c.line;
        EXPECT_EQ(r.tokens, c.fields) << c.line;
        EXPECT_TRUE(r.ok);
        EXPECT_FALSE(r.isHeader);
    }
}

// On blank-separated lines a date takes in the following time, its day mark and any further times.
// A date followed by a date stays alone, and a double blank leaves an empty field between them, so
// no join happens.
TEST(ZDDataLineReader, JoinsDatesWithTimesOnBlankSeparatedLinesOnly) {
    const std::vector<SplitCase> cases = {
        {"3D9.1BF3C1D2E4 OBS1 2012-05-01 13:45:10 A1",
         {"3D9.1BF3C1D2E4", "OBS1", "2012-05-01 13:45:10", "A1"}},
        {"X 5/1/12 1:45:10 PM Y", {"X", "5/1/12 1:45:10 PM", "Y"}},
        {"X 01-May-2012 13:45", {"X", "01-May-2012 13:45"}},
        {"2012-05-01 2012-05-02 10:00:00", {"2012-05-01", "2012-05-02 10:00:00"}},
        {"a 13:45:10 b", {"a", "13:45:10", "b"}}, // a time without a date stays alone
        {"2012-05-01  13:45:10 A1", {"2012-05-01", "", "13:45:10", "A1"}},
        {"A 2012-05-01 ", {"A", "2012-05-01", ""}},
        {"2012-05-01 10:00:00 11:00:00", {"2012-05-01 10:00:00 11:00:00"}},
        {"3D9.1BF3C1D2E4,OBS1,2012-05-01 13:45:10,A1 A2",
         {"3D9.1BF3C1D2E4", "OBS1", "2012-05-01 13:45:10", "A1 A2"}},
        {"2012-05-01,13:45:10", {"2012-05-01", "13:45:10"}},
    };
    for (const SplitCase& c : cases) {
        ProbeRecord r;
        r.readLine(c.line);
        EXPECT_EQ(r.tokens, c.fields) << c.line;
    }
}

TEST(ZDDataLineReader, EmptyLinesAreBadRowsWithoutParse) {
    for (const std::string line : {"", "\r"}) {
        ProbeRecord r;
        EXPECT_FALSE(r.readLine(line));
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.isHeader);
        EXPECT_TRUE(r.tokens.empty());
        EXPECT_EQ(r.parseCalls, 0);
    }
}

TEST(ZDDataLineReader, FailuresBeforeTheFirstGoodRowAreHeaderRows) {
    ProbeRecord r;
    // Gives false, false, true, false, true: both failures before the first accepted row count as
    // good header rows, while the failure after it is a bad row.
    r.answers = {false, false, true, false, true};
    struct Expect {
        bool ok, header;
    };
    const Expect expected[] = {
        {true, true}, {true, true}, {true, false}, {false, false}, {true, false}};
    for (const Expect& e : expected) {
        r.readLine("x");
        EXPECT_EQ(r.ok, e.ok);
        EXPECT_EQ(r.isHeader, e.header);
    }
    EXPECT_TRUE(r.dataSeen);
}

TEST(ZDDataLineReader, StreamExtractionReadsLineByLine) {
    // The first line ends in \r\n; the second is empty and reads as a bad row while the stream
    // stays good; the last has no line feed.
    std::istringstream in("a,b\r\n\nc d\ne");
    ProbeRecord r;
    ASSERT_TRUE(in >> r);
    EXPECT_EQ(r.tokens, (Fields{"a", "b"}));
    ASSERT_TRUE(in >> r);
    EXPECT_FALSE(r.ok);
    ASSERT_TRUE(in >> r);
    EXPECT_EQ(r.tokens, (Fields{"c", "d"}));
    ASSERT_TRUE(in >> r); // a last line without a line feed
    EXPECT_EQ(r.tokens, (Fields{"e"}));
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(in >> r);
    EXPECT_FALSE(r.ok);
}

TEST(ZDDataLineReader, LongFieldsAndKeptBuffersGiveFreshFields) {
    ProbeRecord r;
    const std::string longField(200000, '7');
    const std::string line = longField + ",b,c,d,e"; // the fields view it
    // The later calls pass temporaries that end before the checks, so the fields must point into
    // text the record keeps.
    r.readLine(line);
    ASSERT_EQ(r.tokens.size(), 5u);
    EXPECT_EQ(r.tokens[0], longField);
    // A shorter line after a longer one: no field of the earlier line is left behind.
    r.readLine("x,y");
    EXPECT_EQ(r.tokens, (Fields{"x", "y"}));
    r.readLine("p q r s t u");
    EXPECT_EQ(r.tokens, (Fields{"p", "q", "r", "s", "t", "u"}));
}

TEST(ZDDataLineReader, TagIdCheck) {
    // Only uppercase hex digits and dots pass; empty text, lowercase, blanks, bytes above 0x7F and
    // a carriage return fail.
    EXPECT_TRUE(isTagId("3D9.1BF3C1D2E4"));
    EXPECT_TRUE(isTagId("0123456789ABCDEF"));
    EXPECT_TRUE(isTagId("."));
    EXPECT_FALSE(isTagId(""));
    EXPECT_FALSE(isTagId("3d9.1bf3c1d2e4"));
    EXPECT_FALSE(isTagId("3D9.1BF3C1D2G4"));
    EXPECT_FALSE(isTagId("3D9 1BF3"));
    EXPECT_FALSE(isTagId("3D9.1BF3\xC1"));
    EXPECT_FALSE(isTagId("3D9.1BF3\r"));
    EXPECT_EQ(missingValueMarker(), "XX");
}

} // namespace
