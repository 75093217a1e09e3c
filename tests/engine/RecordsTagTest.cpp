/*
 * Checks ZDTag, the tagging-file record. readLine splits a row into a tag id, release date,
 * release site, three letter codes (species, run, rearing type) and covariate texts. The row may
 * be comma- or space-separated or quoted. nullCovariate is set when a covariate is empty. The
 * tests cover defaults for missing columns, reset between rows on one object, the layout chosen by
 * mapOlderLayout, and writing with operator<< and reading back. They also read fixture files with
 * operator>>, where a row is taken as a header only before the first good row.
 */
#include "engine/ZDTag.h"

#include "common/TestSupport.h"
#include "config/DateTime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// One parse expectation; the fields after good are checked only when the row is accepted.
struct TagCase {
    std::string line;
    bool good;
    std::string tagId = {};
    // -1 is the value readLine leaves when the row has no release date.
    double releaseDate = -1;
    std::string releaseSite = {};
    // Each letter defaults to 'A': in the case with " ,x" the blank species gives 'A', x gives the
    // run and the missing rearing column gives 'A', so "AxA". Only the first character of a column
    // is kept, so "hatchery" gives 'h'.
    std::string letters = "AAA"; // species, run, rearing type
    Texts covariates = {};
    // True when any covariate column is empty, e.g. ",,142" after the letters gives covariates
    // {"", "142"}.
    bool nullCovariate = false;
};

TEST(RecordsTag, ParseCases) {
    const double may1 = julianDateTime(2012, 5, 1, 0, 0, 0);
    const double may1Morning = julianDateTime(2012, 5, 1, 8, 30, 0);
    // Worked cases: "id,,,,,," has seven fields, so date, site and the three letters are empty and
    // one empty covariate is left, giving {""} with nullCovariate set. A written epoch date reads
    // as the epoch value, not -1. A trailing space after the date, a lower-case id, an empty id or
    // an empty quoted field are refused.
    const std::vector<TagCase> cases = {
        {"3D9.1BF3C1D2E4", true, "3D9.1BF3C1D2E4"},
        {"3D9.1BF3C1D2E4,05/01/12,REL1,1,1,H,,142",
         true,
         "3D9.1BF3C1D2E4",
         may1,
         "REL1",
         "11H",
         {"", "142"},
         true},
        {"3D9.1BF3C1D2E4,2012-05-01 08:30:00,REL1,3,2,W,142,0.5",
         true,
         "3D9.1BF3C1D2E4",
         may1Morning,
         "REL1",
         "32W",
         {"142", "0.5"}},
        {"3D9.1BF3C1D2E4,,,,,,", true, "3D9.1BF3C1D2E4", -1, "", "AAA", {""}, true},
        {"3D9.1BF3C1D2E4,05/01/12,REL1, ,x", true, "3D9.1BF3C1D2E4", may1, "REL1", "AxA"},
        {"3D9.1BF3C1D2E4,05/01/12,REL1,hatchery", true, "3D9.1BF3C1D2E4", may1, "REL1", "hAA"},
        {"3D9.1BF3C1D2E4,01/01/1970 00:00:00", true, "3D9.1BF3C1D2E4", DateTime::epoch().value()},
        {"3D9.1BF3C1D2E4 05/01/12 08:30:00 REL1 1 1 H 142",
         true,
         "3D9.1BF3C1D2E4",
         may1Morning,
         "REL1",
         "11H",
         {"142"}},
        {"\"3D9.1BF3C1D2E4\",\"05/01/12\",\"REL1\"", true, "3D9.1BF3C1D2E4", may1, "REL1"},
        {"3D9.1BF3C1D2E4,2012-05-01,R\xC9L,\xE9,1,H,\xE9\xE9\r",
         true,
         "3D9.1BF3C1D2E4",
         may1,
         "R\xC9L",
         "\xE9"
         "1H",
         {"\xE9\xE9"}},
        {"3D9.1BF3C1D2E4,notadate", false},
        {"3D9.1BF3C1D2E4,2012-05-01 ", false},
        {"3d9.1bf3c1d2e4,05/01/12", false},
        {",05/01/12,REL1", false},
        {"\"\"", false},
        {"Tag Code,Release Date", false},
    };
    for (const TagCase& c : cases) {
        ZDTag tag;
        tag.dataSeen = true; // a failing row is a bad row, not a header row
        EXPECT_EQ(tag.readLine(c.line), c.good) << c.line;
        if (!c.good)
            continue;
        EXPECT_EQ(tag.tagId, c.tagId) << c.line;
        EXPECT_EQ(tag.releaseDate, c.releaseDate) << c.line;
        EXPECT_EQ(tag.releaseSite, c.releaseSite) << c.line;
        // The three letters are joined into one string so that one comparison checks species, run
        // and rearing type in that order.
        EXPECT_EQ(std::string({tag.species, tag.run, tag.rearType}), c.letters) << c.line;
        EXPECT_EQ(tag.covariates, c.covariates) << c.line;
        // covariateCount must agree with the number of covariate texts kept.
        EXPECT_EQ(tag.covariateCount(), static_cast<int>(c.covariates.size()));
        EXPECT_EQ(tag.nullCovariate, c.nullCovariate) << c.line;
        // In the default layout the release key is always left empty; only the layout set by
        // mapOlderLayout fills it.
        EXPECT_EQ(tag.releaseKey, "");
    }
}

// One object reads two rows; the second, id-only row must put each field back to its default
// rather than keep the values of the first.
TEST(RecordsTag, FieldsOfOneRowDoNotLeakIntoTheNext) {
    ZDTag tag;
    ASSERT_TRUE(tag.readLine("3D9.1BF3C1D2E4,05/01/12,REL1,1,1,H,,142"));
    ASSERT_TRUE(tag.readLine("3D9.1BF3C1D2E5"));
    EXPECT_EQ(tag.releaseDate, -1);
    EXPECT_EQ(tag.releaseSite, "");
    EXPECT_EQ(tag.species, 'A');
    EXPECT_EQ(tag.rearType, 'A');
    EXPECT_TRUE(tag.covariates.empty());
    EXPECT_FALSE(tag.nullCovariate);
}

// In the older layout the columns are key, tag id, species, rearing type and then covariates.
// There is no run or date column, so run stays 'A' and the date stays -1. For example
// "KEY1,id,1,H,142,15" gives species '1', rearType 'H' and covariates {"142","15"}.
TEST(RecordsTag, OlderLayoutMapReadsTheReleaseKey) {
    ZDTag tag;
    tag.mapOlderLayout();
    tag.dataSeen = true;
    ASSERT_TRUE(tag.readLine("KEY1,3D9.1BF3C1D2E4,1,H,142,15"));
    EXPECT_EQ(tag.releaseKey, "KEY1");
    EXPECT_EQ(tag.tagId, "3D9.1BF3C1D2E4");
    EXPECT_EQ(tag.species, '1');
    EXPECT_EQ(tag.run, 'A');
    EXPECT_EQ(tag.rearType, 'H');
    EXPECT_EQ(tag.releaseDate, -1);
    EXPECT_EQ(tag.covariates, (Texts{"142", "15"}));
    EXPECT_FALSE(tag.readLine(",3D9.1BF3C1D2E4,1,H")); // an empty key
    EXPECT_FALSE(tag.readLine("KEY1"));                // no tag id
}

// A written row reads back as the same record: the covariates follow the three letters.
TEST(RecordsTag, WritesTheCovariatesBehindTheLetters) {
    ZDTag tag;
    // "142,,7" after the letters gives three covariates with an empty middle one.
    ASSERT_TRUE(tag.readLine("3D9.1BF3C1D2E4,05/01/12 08:30:00,REL1,1,2,H,142,,7"));
    std::ostringstream out;
    out << tag;
    // The date is written with a four-digit year and the empty covariate as an empty column, so
    // the text reads back to the same covariates.
    EXPECT_EQ(out.str(), "3D9.1BF3C1D2E4,05/01/2012 08:30:00,REL1,1,2,H,142,,7");
    ZDTag again;
    ASSERT_TRUE(again.readLine(out.str()));
    EXPECT_EQ(again.covariates, (Texts{"142", "", "7"}));
    EXPECT_TRUE(again.nullCovariate);

    ASSERT_TRUE(tag.readLine("3D9.1BF3C1D2E5"));
    std::ostringstream none;
    none << tag;
    // For an id-only record the missing date is written as the epoch, the site as an empty column
    // and the letters as A,A,A; with no covariates nothing follows.
    EXPECT_EQ(none.str(), "3D9.1BF3C1D2E5,01/01/1970 00:00:00,,A,A,A");
    // Read back, the missing release date is the epoch value, and there is no covariate.
    ZDTag back;
    ASSERT_TRUE(back.readLine(none.str()));
    EXPECT_EQ(back.releaseDate, DateTime::epoch().value());
    EXPECT_TRUE(back.covariates.empty());
}

// The ok and isHeader flags of one row, as operator>> left them.
struct RowKind {
    bool ok, header;
};

// The caller passes the record so it can set a layout or state first. rows may be null when only
// the row kinds matter, and only good non-header rows are appended to it.
std::vector<RowKind> readAll(const std::string& fixture, ZDTag& tag, std::vector<ZDTag>* rows) {
    std::ifstream in(zandor_test::dataPath(fixture), std::ios::binary);
    EXPECT_TRUE(in.is_open()) << fixture;
    std::vector<RowKind> kinds;
    while (in >> tag) {
        kinds.push_back({tag.ok, tag.isHeader});
        if (rows && tag.ok && !tag.isHeader)
            rows->push_back(tag);
    }
    return kinds;
}

TEST(RecordsTag, HeaderRowsOnlyBeforeTheFirstGoodRow) {
    ZDTag tag;
    std::vector<ZDTag> rows;
    const std::vector<RowKind> kinds = readAll("tag/header_rows.tag", tag, &rows);
    ASSERT_EQ(kinds.size(), 5u);
    // Two header rows, then a good row, then a bad row that is no longer taken for a header
    // because a good row came before, then another good row; rows[1] is the fifth row.
    const RowKind expected[] = {
        {true, true}, {true, true}, {true, false}, {false, false}, {true, false}};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i].ok, expected[i].ok) << i;
        EXPECT_EQ(kinds[i].header, expected[i].header) << i;
    }
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].tagId, "3D9.1BF3C1D2E5");
}

TEST(RecordsTag, CrLfLineEnds) {
    ZDTag tag;
    std::vector<ZDTag> rows;
    readAll("tag/crlf_line_ends.tag", tag, &rows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].covariates, (Texts{"142"}));
    EXPECT_EQ(rows[0].rearType, 'H');
    EXPECT_EQ(rows[1].releaseSite, "REL2");
    // The second fixture row ends in an empty covariate column, which reads as {""} with
    // nullCovariate set.
    EXPECT_EQ(rows[1].covariates, (Texts{""}));
    EXPECT_TRUE(rows[1].nullCovariate);
}

} // namespace
