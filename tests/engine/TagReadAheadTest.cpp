/*
 * Checks that TagReadAhead gives, for each line of a tagging text, the same Row as reading that
 * text line by line through one ZDTag. readInPlace builds the expected rows. The first test
 * compares them field by field over varied input. The second checks that a stream failing part-way
 * still yields the rows before the failure and then reports failed().
 */
#include "engine/TagReadAhead.h"

#include "common/TestSupport.h"
#include "config/LineReader.h"
#include "engine/ZDTag.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using zandor_test::FailingBuffer;

// What reading the text line by line through one ZDTag gives, as the processor read it
// before the rows were read ahead.
std::vector<TagReadAhead::Row> readInPlace(const std::string& text) {
    std::istringstream in(text);
    LineReader lines(in);
    ZDTag tag;
    std::vector<TagReadAhead::Row> rows;
    std::string_view line;
    while (lines.next(line)) {
        TagReadAhead::Row row;
        row.lineSize = line.size();
        // An overlong line is never parsed: rejectLine is called instead, and the row stays not
        // good, with only its size set.
        if (lines.overlong())
            tag.rejectLine();
        else
            row.good = tag.readLine(line) && !tag.isHeader;
        if (row.good) {
            row.tagId = tag.tagId;
            row.releaseDate = tag.releaseDate;
            row.releaseSite = tag.releaseSite;
            row.species = tag.species;
            row.run = tag.run;
            row.rearType = tag.rearType;
            row.covariates = tag.covariates;
        }
        rows.push_back(row);
    }
    return rows;
}

// Several batches of rows: a header, bad dates, quotes, tabs, missing and empty covariates,
// letters left out, an overlong line and a last line without its line feed.
TEST(TagReadAhead, GivesEveryLineAsTheRecordReadsIt) {
    std::string text = "Tag Code,Release Date,Release Site,Species,Run,Rear Type,Length\n";
    // Each id's remainder mod 13 picks the row's shape; for example, i = 16 gives 3, a row whose
    // date does not exist.
    for (int i = 0; i < 5000; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "3D9.1BF%07X", i);
        text += id;
        switch (i % 13) {
        case 3:
            text += ",2011-02-30 10:00:00,KESTRL,1,1,H,150\n"; // no such day: a bad row
            break;
        case 5:
            text += "\t2011-04-13 14:01:20\tKESTRL\t1\t3\tW\t\t7\n";
            break;
        case 7:
            text += ",\"2011-04-13 09:42:16\",\"KESTRL\",,,,\n";
            break;
        case 11:
            text += ",2011-04-13 09:42:16\n"; // short: no site, letters or covariates
            break;
        default:
            text += ",2011-04-13 0" + std::to_string(i % 10) + ":42:16,REL" +
                    std::to_string(i % 3) + ",1,1,H," + std::to_string(100 + i % 90) + "\n";
        }
        if (i == 2500)
            text += std::string(LineReader::maxLineLength + 10, 'C') + "\n";
    }
    // The last line has no line feed, so the reader must still give it as a row.
    text += "3D9.1BF9999999,2011-04-13 09:42:16,KESTRL,1,1,H,120";

    const std::vector<TagReadAhead::Row> expected = readInPlace(text);
    // Header, 5000 rows, the overlong line and the last line make 5003 rows.
    ASSERT_GT(expected.size(), 5000u);
    std::istringstream in(text);
    TagReadAhead reader(in);
    std::size_t n = 0;
    while (const TagReadAhead::Row* row = reader.next()) {
        ASSERT_LT(n, expected.size());
        const TagReadAhead::Row& want = expected[n];
        ASSERT_EQ(row->good, want.good) << "line " << n + 1;
        ASSERT_EQ(row->lineSize, want.lineSize) << "line " << n + 1;
        if (want.good) {
            ASSERT_EQ(row->tagId, want.tagId) << "line " << n + 1;
            ASSERT_EQ(row->releaseDate, want.releaseDate) << "line " << n + 1;
            ASSERT_EQ(row->releaseSite, want.releaseSite) << "line " << n + 1;
            ASSERT_EQ(row->species, want.species) << "line " << n + 1;
            ASSERT_EQ(row->run, want.run) << "line " << n + 1;
            ASSERT_EQ(row->rearType, want.rearType) << "line " << n + 1;
            ASSERT_EQ(row->covariates, want.covariates) << "line " << n + 1;
        }
        ++n;
    }
    // Both readers must give the same number of rows and end without failing.
    EXPECT_EQ(n, expected.size());
    EXPECT_FALSE(reader.failed());
}

TEST(TagReadAhead, EndsAtAReadErrorAfterTheRowsBeforeIt) {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "3D9.1BF0000001,2011-04-13 09:42:16,KESTRL,1,1,H,120\n";
    // 3000 whole rows followed by a cut-off line; the test expects exactly the 3000 rows, each
    // good, then failed() true.
    FailingBuffer buffer(text + "3D9.1BF00");
    std::istream in(&buffer);
    TagReadAhead reader(in);
    int rows = 0;
    while (const TagReadAhead::Row* row = reader.next()) {
        EXPECT_TRUE(row->good);
        ++rows;
    }
    EXPECT_EQ(rows, 3000);
    EXPECT_TRUE(reader.failed());
}

} // namespace
