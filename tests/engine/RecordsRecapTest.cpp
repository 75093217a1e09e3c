/*
 * Checks that ZDRecap turns one recapture or mortality row into a tag id, date, site and river km,
 * and that rows can be read from a fixture file with operator>>. ParseCases runs readLine on a
 * fresh record for each table row, with dataSeen set first. goodRows then reads a fixture with one
 * reused record and keeps only the rows that are ok and not headers. The two file tests show that
 * a header or bad row is skipped and reading goes on.
 */
#include "engine/ZDRecap.h"

#include "common/TestSupport.h"
#include "config/DateTime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// One parse expectation: the row, whether readLine accepts it, and the fields to expect only when
// it does; a date of -1 means the row had no date, as in the id-only case.
struct RecapCase {
    std::string line;
    bool good;
    std::string tagId = {};
    double date = -1;
    std::string site = {};
    std::string riverKm = {};
};

TEST(RecordsRecap, ParseCases) {
    // The ISO form 2012-05-03 and the form 05/03/12 must both give this value, so the short form
    // is month first; 13/03/12 is refused.
    const double may3 = julianDateTime(2012, 5, 3, 0, 0, 0);
    const std::string id = "3D9.1BF3C1D2E4";
    const std::vector<RecapCase> cases = {
        {id + ",2012-05-03,REL1,522.303", true, id, may3, "REL1", "522.303"},
        {id + ",05/03/12,REL1", true, id, may3, "REL1", ""},
        {id + ",05/03/12,REL1,522,x", true, id, may3, "REL1", "522"},
        {id + " 05/03/12 REL1", true, id, may3, "REL1", ""},
        {id + ",2012-05-03 10:00:00,R\xC9L,52\xB2", true, id, julianDateTime(2012, 5, 3, 10, 0, 0),
         "R\xC9L", "52\xB2"},
        {id + ",05/03/12,REL1\r", true, id, may3, "REL1", ""},
        {id + ",05/03/12,REL1,", false}, // a trailing comma is an empty column
        {id + ",05/03/12,REL1,522,", false},
        {id + ",05/03/12,,522", false},
        {id + ",,REL1", false},
        {id + ",13/03/12,REL1", false},
        // Without a site (or a date) the row is good; the run then skips it with a message.
        {id + ",05/03/12", true, id, may3, "", ""},
        {id, true, id, -1, "", ""},
        {"3d9.1bf3c1d2e4,05/03/12,REL1", false},
        {"Tag,Date,Site", false},
    };
    for (const RecapCase& c : cases) {
        ZDRecap recap;
        // This marks a good row as already seen, so a failing row is judged bad rather than taken
        // for a header.
        recap.dataSeen = true;
        EXPECT_EQ(recap.readLine(c.line), c.good) << c.line;
        if (!c.good)
            continue;
        EXPECT_EQ(recap.tagId, c.tagId) << c.line;
        EXPECT_EQ(recap.date, c.date) << c.line;
        EXPECT_EQ(recap.site, c.site) << c.line;
        EXPECT_EQ(recap.riverKm, c.riverKm) << c.line;
    }
}

// Every row read adds one entry to oks, true only for a good data row. The same record is reused
// for each row, so rows keeps a copy of it at each push.
std::vector<ZDRecap> goodRows(const std::string& fixture, std::vector<bool>& oks) {
    std::ifstream in(zandor_test::dataPath(fixture), std::ios::binary);
    EXPECT_TRUE(in.is_open()) << fixture;
    ZDRecap recap;
    std::vector<ZDRecap> rows;
    // The loop stops only when the stream fails, not on a bad row: in the mortality fixture the
    // second row is bad and the third is still read.
    while (in >> recap) {
        oks.push_back(recap.ok && !recap.isHeader);
        if (recap.ok && !recap.isHeader)
            rows.push_back(recap);
    }
    return rows;
}

TEST(RecordsRecap, RecaptureFileWithThreeColumnsAndCrLf) {
    std::vector<bool> oks;
    const std::vector<ZDRecap> rows = goodRows("rcp/three_columns.rcp", oks);
    // The first row of the three-column file is not counted as data, and the CR of each CR LF must
    // not end up in the site or km text.
    EXPECT_EQ(oks, (std::vector<bool>{false, true, true}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].site, "REL1");
    EXPECT_EQ(rows[0].riverKm, "");
    EXPECT_EQ(rows[1].riverKm, "522.303");
}

TEST(RecordsRecap, MortalityRowWithTrailingCommaIsSkippedAndReadingGoesOn) {
    std::vector<bool> oks;
    const std::vector<ZDRecap> rows = goodRows("mrt/trailing_comma.mrt", oks);
    EXPECT_EQ(oks, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].tagId, "3D9.1BF3C1D2E6");
}

} // namespace
