#include "engine/ObsReadAhead.h"

#include "common/TestSupport.h"
#include "config/LineReader.h"
#include "engine/ZDObs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using zandor_test::FailingBuffer;

struct ExpectedRow {
    ObsReadAhead::Status status;
    std::size_t lineSize;
    std::string tagId, site, coils;
    double time;
};

// What reading the text line by line through one ZDObs gives, as the processor read it
// before the rows were read ahead.
std::vector<ExpectedRow> readInPlace(const std::string& text) {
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

void expectSameRows(std::istream& in, const std::vector<ExpectedRow>& expected) {
    ObsReadAhead reader(in, ObsSiteLookup({}));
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

    const std::vector<ExpectedRow> expected = readInPlace(text);
    ASSERT_GT(expected.size(), 30000u);
    std::istringstream in(text);
    expectSameRows(in, expected);

    std::istringstream none("");
    expectSameRows(none, {});
}

TEST(ObsReadAhead, EndsAtAReadErrorAfterTheRowsBeforeIt) {
    std::string text;
    for (int i = 0; i < 10000; ++i)
        text += "3D9.1BF0000001,OBSA,2012-04-25 08:00:00,01\n";
    FailingBuffer buffer(text + "3D9.1BF00");
    std::istream in(&buffer);
    ObsReadAhead reader(in, ObsSiteLookup({}));
    int rows = 0;
    while (const ObsReadAhead::Row* row = reader.next()) {
        EXPECT_EQ(row->status, ObsReadAhead::Good);
        ++rows;
    }
    // The cut-off line is not handed out as a row of its own.
    EXPECT_EQ(rows, 10000);
    EXPECT_TRUE(reader.failed());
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
