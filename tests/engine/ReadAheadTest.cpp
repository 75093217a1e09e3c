#include "engine/ObsReadAhead.h"
#include "engine/TagReadAhead.h"

#include "common/TestSupport.h"
#include "config/LineReader.h"
#include "engine/ZDObs.h"
#include "engine/ZDTag.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using zandor_test::FailingBuffer;

// Every reader gives the same rows read ahead on its thread and read in place.
const ReadMode readModes[] = {ReadMode::Ahead, ReadMode::InPlace};

const char* modeName(ReadMode mode) {
    return mode == ReadMode::Ahead ? "read ahead" : "read in place";
}

struct ExpectedRow {
    ObsReadAhead::Status status;
    std::size_t lineSize;
    std::string tagId, site, coils;
    double time;
};

// What reading the text line by line through one ZDObs gives, as the processor read it
// before the rows were read ahead.
std::vector<ExpectedRow> readObsInPlace(const std::string& text) {
    std::istringstream in(text);
    LineReader lines(in);
    ZDObs obs;
    std::vector<ExpectedRow> rows;
    std::string_view line;
    while (lines.next(line)) {
        const bool good = lines.overlong() ? obs.rejectLine() : obs.readLine(line);
        ExpectedRow row{!good          ? ObsReadAhead::Bad
                        : obs.isHeader ? ObsReadAhead::Header
                                       : ObsReadAhead::Good,
                        line.size(),
                        "",
                        "",
                        "",
                        -1};
        if (row.status == ObsReadAhead::Good) {
            row.tagId = obs.tagId;
            row.site = obs.site;
            row.coils = obs.coils();
            row.time = obs.time;
        }
        rows.push_back(row);
    }
    return rows;
}

void expectSameRows(std::istream& in, const std::vector<ExpectedRow>& expected, ReadMode mode) {
    ObsReadAhead reader(in, ObsSiteLookup({}), mode);
    std::size_t n = 0;
    while (const ObsReadAhead::Row* next = reader.next()) {
        const ObsReadAhead::Row& row = *next;
        ASSERT_LT(n, expected.size());
        const ExpectedRow& want = expected[n];
        ASSERT_EQ(row.status, want.status) << "line " << n + 1;
        ASSERT_EQ(row.lineSize, want.lineSize) << "line " << n + 1;
        if (want.status == ObsReadAhead::Good) {
            ASSERT_EQ(row.tagId, want.tagId) << "line " << n + 1;
            ASSERT_EQ(row.site, want.site) << "line " << n + 1;
            ASSERT_EQ(row.coils, want.coils) << "line " << n + 1;
            ASSERT_EQ(row.time, want.time) << "line " << n + 1;
        }
        ++n;
    }
    EXPECT_EQ(n, expected.size());
    EXPECT_FALSE(reader.failed());
}

// Many batches of rows, among them header, bad, quoted, blank-separated and overlong lines,
// a tag id longer than a batch's text and a last line without its line feed.
TEST(ObsReadAhead, GivesEveryLineAsTheRecordReadsIt) {
    std::string text = "Tag Code,Obs Site,Obs Time,Coil\n";
    for (int i = 0; i < 30000; ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "3D9.1BF%07X", i / 3);
        text += id;
        switch (i % 97) {
        case 5:
            text += ",OBSA,2012-04-31 08:00:00,01\n"; // no such day: a bad row
            break;
        case 11:
            text += " OBSB 5/1/12 1:45:10 PM A1 A2\r\n";
            break;
        case 23:
            text +=
                std::string(",\"OBSA\",\"2012-04-25 08:00:00\",\"0") + char('1' + i % 3) + "\"\n";
            break;
        case 41:
            text += "\n\n"; // an empty line
            break;
        default:
            text += ",OBS" + std::string(1, char('A' + i % 4)) +
                    ",2012-04-25 08:" + std::to_string(10 + i % 50) + ":00," +
                    std::to_string(i % 4) + "\n";
        }
        if (i == 12000)
            text += std::string(300000, 'A') + ",OBSA,2012-04-25 08:00:00,01\n";
        if (i == 20000)
            text += std::string(LineReader::maxLineLength + 10, 'B') + "\n";
    }
    text += "3D9.1BF9999999,OBSA,2012-04-25 08:00:00,01";

    const std::vector<ExpectedRow> expected = readObsInPlace(text);
    ASSERT_GT(expected.size(), 30000u);
    for (const ReadMode mode : readModes) {
        SCOPED_TRACE(modeName(mode));
        std::istringstream in(text);
        expectSameRows(in, expected, mode);

        std::istringstream none("");
        expectSameRows(none, {}, mode);
    }
}

// What reading the text line by line through one ZDTag gives, as the processor read it
// before the rows were read ahead.
std::vector<TagReadAhead::Row> readTagsInPlace(const std::string& text) {
    std::istringstream in(text);
    LineReader lines(in);
    ZDTag tag;
    std::vector<TagReadAhead::Row> rows;
    std::string_view line;
    while (lines.next(line)) {
        TagReadAhead::Row row;
        row.lineSize = line.size();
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

void expectSameTagRows(const std::string& text, const std::vector<TagReadAhead::Row>& expected,
                       ReadMode mode) {
    SCOPED_TRACE(modeName(mode));
    std::istringstream in(text);
    TagReadAhead reader(in, mode);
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
    EXPECT_EQ(n, expected.size());
    EXPECT_FALSE(reader.failed());
}

// Several batches of rows: a header, bad dates, quotes, tabs, missing and empty covariates,
// letters left out, an overlong line and a last line without its line feed.
TEST(TagReadAhead, GivesEveryLineAsTheRecordReadsIt) {
    std::string text = "Tag Code,Release Date,Release Site,Species,Run,Rear Type,Length\n";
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
    text += "3D9.1BF9999999,2011-04-13 09:42:16,KESTRL,1,1,H,120";

    const std::vector<TagReadAhead::Row> expected = readTagsInPlace(text);
    ASSERT_GT(expected.size(), 5000u);
    for (const ReadMode mode : readModes)
        expectSameTagRows(text, expected, mode);
}

// A read error after `count` good rows ends the rows there, with failed() set; the cut-off
// line is not handed out as a row of its own.
template <typename Reader, typename IsGood, typename... Arguments>
void expectRowsUpToReadError(const std::string& row, int count, IsGood isGood,
                             Arguments... arguments) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += row + "\n";
    for (const ReadMode mode : readModes) {
        SCOPED_TRACE(modeName(mode));
        FailingBuffer buffer(text + "3D9.1BF00");
        std::istream in(&buffer);
        Reader reader(in, arguments..., mode);
        int rows = 0;
        while (const auto* next = reader.next()) {
            EXPECT_TRUE(isGood(*next));
            ++rows;
        }
        EXPECT_EQ(rows, count);
        EXPECT_TRUE(reader.failed());
    }
}

TEST(ReadAhead, EndsAtAReadErrorAfterTheRowsBeforeIt) {
    expectRowsUpToReadError<ObsReadAhead>(
        "3D9.1BF0000001,OBSA,2012-04-25 08:00:00,01", 10000,
        [](const ObsReadAhead::Row& row) { return row.status == ObsReadAhead::Good; },
        ObsSiteLookup({}));
    expectRowsUpToReadError<TagReadAhead>("3D9.1BF0000001,2011-04-13 09:42:16,KESTRL,1,1,H,120",
                                          3000,
                                          [](const TagReadAhead::Row& row) { return row.good; });
}

// The processor stops at a cancel or a sorting error with most of the file unread.
TEST(ObsReadAhead, StopsWhenLeftPartway) {
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "3D9.1BF0000001,OBSA,2012-04-25 08:00:00,01\n";
    for (int taken : {0, 1, 5000}) {
        std::istringstream in(text);
        ObsReadAhead reader(in, ObsSiteLookup({}));
        for (int i = 0; i < taken; ++i)
            ASSERT_NE(reader.next(), nullptr);
    }
}

} // namespace
