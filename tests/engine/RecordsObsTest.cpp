/*
 * Tests ZDObs, which reads one observation row into a tag id, a site, a Julian time and a coil
 * list. The case table shows that commas, tabs or single blanks separate fields and that quotes
 * are removed. Coils are joined by single blanks and bytes above ASCII pass through unchanged.
 * Missing fields, blank coils, bad times, lowercase tag ids and header text are rejected. Further
 * tests cover a column map for an older layout, writing a row back in four fields, and reading
 * whole files with >>, where ok and isHeader mark each row.
 */
#include "engine/ZDObs.h"

#include "common/TestSupport.h"
#include "config/DateTime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Rejected cases give only the line and false; the other fields keep their defaults.
struct ObsCase {
    std::string line;
    bool good;
    std::string tagId = {};
    std::string site = {};
    double time = -1;
    std::string coils = {};
};

TEST(RecordsObs, ParseCases) {
    // 13:45:10 on 1 May 2012 as a Julian day; every good case expects it, whether written as
    // 2012-05-01 or as 5/1/12 1:45:10 PM.
    const double t = julianDateTime(2012, 5, 1, 13, 45, 10);
    const std::string id = "3D9.1BF3C1D2E4";
    const std::vector<ObsCase> cases = {
        {id + ",OBS1,2012-05-01 13:45:10,A1", true, id, "OBS1", t, "A1"},
        {id + ",OBS1,2012-05-01 13:45:10,A1 A2", true, id, "OBS1", t, "A1 A2"},
        {id + ",OBS1,2012-05-01 13:45:10,A1  A2", true, id, "OBS1", t, "A1 A2"},
        {id + ",OBS1,2012-05-01 13:45:10,  A1  A2 ", true, id, "OBS1", t, "A1 A2"},
        {id + ",OBS1,2012-05-01 13:45:10,A1,", true, id, "OBS1", t, "A1"},
        {id + ",OBS1,2012-05-01 13:45:10,A1,extra,more", true, id, "OBS1", t, "A1"},
        {id + ",OBS1,05/01/12 1:45:10 PM,A1\r", true, id, "OBS1", t, "A1"},
        {id + "\tOBS1\t2012-05-01 13:45:10\tA1", true, id, "OBS1", t, "A1"},
        {id + " OBS1 2012-05-01 13:45:10 A1", true, id, "OBS1", t, "A1"},
        {id + " OBS1 5/1/12 1:45:10 PM A1", true, id, "OBS1", t, "A1"},
        {"\"" + id + "\",\"OBS1\",\"2012-05-01 13:45:10\",\"A1\"", true, id, "OBS1", t, "A1"},
        {id + ",\xD6"
              "BS\xFF,2012-05-01 13:45:10,\xC4"
              "1",
         true, id,
         "\xD6"
         "BS\xFF",
         t,
         "\xC4"
         "1"},
        {id + ",OBS1,2012-05-01 13:45:10", false}, // no coils
        {id + ",OBS1", false},
        {id, false},
        {id + ",,2012-05-01 13:45:10,A1", false},
        {id + ",OBS1,,A1", false},
        {id + ",OBS1,2012-05-01 13:45:10,", false},
        // A coils column of blanks names no coil; it must not match the first detector.
        {id + ",OBS1,2012-05-01 13:45:10, ", false},
        {id + "\tOBS1\t2012-05-01 13:45:10\t  \t", false},
        {id + ",OBS1,-2012-05-01 13:45:10,A1", false},
        {id + " OBS1 -2012-05-01 13:45:10 A1", false},
        {id + ",OBS1,2012-05-01 25:45:10,A1", false},
        {id + ",OBS1,2012-05-01 ,A1", false},
        {id + "  OBS1 2012-05-01 13:45:10 A1", false}, // two blanks: an empty site column
        {"3d9.1bf3c1d2e4,OBS1,2012-05-01 13:45:10,A1", false},
        {",OBS1,2012-05-01 13:45:10,A1", false},
        {"\"\"", false},
        {"Tag,Site,Time,Coil", false},
    };
    for (const ObsCase& c : cases) {
        // The fields are the same as copies and as views (the interrogation pass reads views).
        for (bool copyFields : {true, false}) {
            ZDObs obs;
            obs.copyFields = copyFields;
            // With dataSeen set, the header-like line at the end of the table is expected to fail
            // rather than be read as a header.
            obs.dataSeen = true;
            EXPECT_EQ(obs.readLine(c.line), c.good) << c.line;
            if (!c.good)
                continue;
            EXPECT_EQ(obs.tagIdView(), c.tagId) << c.line;
            EXPECT_EQ(obs.siteView(), c.site) << c.line;
            EXPECT_EQ(obs.time, c.time) << c.line;
            EXPECT_EQ(obs.coilsView(), c.coils) << c.line;
            // The views are checked in both modes, the copied strings only when copyFields is on.
            if (!copyFields)
                continue;
            EXPECT_EQ(obs.tagId, c.tagId) << c.line;
            EXPECT_EQ(obs.site, c.site) << c.line;
            EXPECT_EQ(obs.coils(), c.coils) << c.line;
        }
    }
}

TEST(RecordsObs, LongFieldsAreReadLikeOthers) {
    ZDObs obs;
    const std::string coils(5000, 'C');
    const std::string site(3000, 'S');
    ASSERT_TRUE(obs.readLine("3D9.1BF3C1D2E4," + site + ",2012-05-01 13:45:10," + coils));
    EXPECT_EQ(obs.site, site);
    EXPECT_EQ(obs.coils(), coils);
    // A short row after long fields must replace them fully, leaving nothing of the earlier
    // values.
    ASSERT_TRUE(obs.readLine("3D9.1BF3C1D2E5,B,2012-05-02 13:45:10,A"));
    EXPECT_EQ(obs.site, "B");
    EXPECT_EQ(obs.coils(), "A");
}

TEST(RecordsObs, OlderLayoutMap) {
    ZDObs obs;
    // The map gives the columns of tag, site, time and coils: columns 1, 2, 3 and 5, skipping the
    // others.
    obs.fieldMap = {1, 2, 3, 5};
    obs.dataSeen = true;
    ASSERT_TRUE(obs.readLine("X,3D9.1BF3C1D2E4,OBS1,2012-05-01 13:45:10,Y,A1,Z"));
    EXPECT_EQ(obs.tagId, "3D9.1BF3C1D2E4");
    EXPECT_EQ(obs.site, "OBS1");
    EXPECT_EQ(obs.coils(), "A1");
    // An empty or missing coils column under the map fails as it does without one.
    EXPECT_FALSE(obs.readLine("X,3D9.1BF3C1D2E4,OBS1,2012-05-01 13:45:10,Y,,Z"));
    EXPECT_FALSE(obs.readLine("X,3D9.1BF3C1D2E4,OBS1,2012-05-01 13:45:10,Y"));
}

TEST(RecordsObs, WritesFourFields) {
    ZDObs obs;
    ASSERT_TRUE(obs.readLine("3D9.1BF3C1D2E4,OBS1,2012-05-01 13:45:10,A1  A2"));
    std::ostringstream out;
    out << obs;
    // The time is written as MM/DD/YYYY in 24-hour form and the coils single-spaced; reading it
    // back gives the same time.
    EXPECT_EQ(out.str(), "3D9.1BF3C1D2E4,OBS1,05/01/2012 13:45:10,A1 A2");
    ZDObs back;
    ASSERT_TRUE(back.readLine(out.str()));
    EXPECT_EQ(back.time, obs.time);
}

struct Row {
    bool ok, header;
    std::string tagId, site, coils;
    double time;
};

std::vector<Row> readAll(const std::string& fixture) {
    std::ifstream in(zandor_test::dataPath(fixture), std::ios::binary);
    EXPECT_TRUE(in.is_open()) << fixture;
    ZDObs obs;
    std::vector<Row> rows;
    // Reads a row at a time until the stream ends, recording every row, good or bad.
    while (in >> obs)
        rows.push_back({obs.ok, obs.isHeader, obs.tagId, obs.site, obs.coils(), obs.time});
    return rows;
}

TEST(RecordsObs, HeaderEmptyAndShortRowsInAFile) {
    const std::vector<Row> rows = readAll("obs/header_and_bad_rows.obs");
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_TRUE(rows[0].ok && rows[0].header);
    EXPECT_TRUE(rows[1].ok && !rows[1].header);
    // An empty line still counts as a row, marked not ok.
    EXPECT_FALSE(rows[2].ok); // the empty line 3
    EXPECT_TRUE(rows[3].ok && !rows[3].header);
    EXPECT_EQ(rows[3].coils, "A2");
    EXPECT_FALSE(rows[4].ok); // a row without coils
    EXPECT_TRUE(rows[5].ok && !rows[5].header);
    EXPECT_EQ(rows[5].tagId, "3D9.1BF3C1D2E5");
}

TEST(RecordsObs, CrLfLineEndsAndBlankSeparatedTwelveHourTimes) {
    const std::vector<Row> rows = readAll("obs/crlf_line_ends.obs");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].ok && !rows[0].header);
    EXPECT_EQ(rows[0].coils, "A1");
    EXPECT_EQ(rows[1].coils, "A2");
    // The second row's 12-hour time reads as 13:46:10.
    EXPECT_EQ(rows[1].time, julianDateTime(2012, 5, 1, 13, 46, 10));
}

TEST(RecordsObs, BytesAboveAsciiPassThrough) {
    const std::vector<Row> rows = readAll("obs/high_bytes.obs");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].ok && !rows[0].header);
    EXPECT_EQ(rows[0].site, "M\xDCHLE");
    EXPECT_EQ(rows[0].coils, "\xC4"
                             "1 \xC4"
                             "2");
    EXPECT_TRUE(rows[1].ok && !rows[1].header);
    EXPECT_EQ(rows[1].coils, "A1\xFF");
}

} // namespace
