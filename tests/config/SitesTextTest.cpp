/*
 * Checks reading and writing of the sites configuration text through SitesConfig: load and
 * readFrom parse files or strings, operator<< writes the text back, and save writes a file. The
 * expected text for the small river fixture fixes the writer's layout: a header, then observation
 * sites with their ranges and exceptions, then sites, then release sites. Round trips must
 * reproduce that text. The other cases feed short texts or fixture files with odd lines and check
 * what the reader keeps, skips or defaults, and that a failed load leaves an empty configuration.
 */
#include "config/DateTime.h"
#include "config/SitesConfig.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <locale>
#include <sstream>

namespace {
// Resolves a fixture under the test data folder's sites subfolder; decodeName turns the local
// 8-bit path into a QString for load.
QString fixture(const char* name) {
    return QFile::decodeName(zandor_test::dataPath(std::string("sites/") + name).c_str());
}

// Parses text from memory with readFrom, so a case needs no fixture file.
void readText(SitesConfig& config, const std::string& text) {
    std::istringstream in(text);
    config.readFrom(in);
}

// Returns what operator<< writes for the configuration, the form that most comparisons here use.
std::string written(const SitesConfig& config) {
    std::ostringstream out;
    out << config;
    return out.str();
}

// A numpunct that puts a comma between every pair of digits, so a writer that followed the
// stream's locale would print 1234 as 1,2,3,4.
struct GroupingPunct : std::numpunct<char> {
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\1"; }
};

// The exact text written for small_river.txt. Range and exception lines are indented by two spaces
// and detector lines by four. Ranges are not sorted by date, and each exception sits on one line
// with its detector in braces.
const char* const smallRiverText = R"(#
# Site Configuration
#

configDate: 2011-03-01
sourceDate: 2011-02-15

#
# Obervation Site Configuration
#

code: GRJ
{
  range: 24-Sep-01 24-Sep-03
  {
    R: J : 1 : RIGHT, UPPER : 01 02
    S: J : 2 : LEFT : 0A 0B
  }
  range: 25-Sep-03 Present
  {
    H: J : 3 : RIGHT : 01 02 03
  }
  range: 01-Jan-02 31-Dec-02
  {
    T: J : 4 : EXTRA : 09
  }
  exception: 01-Apr-02+00:00:00 02-Apr-02+00:00:00  { U: U : 6 : A1 GATE : 77 }
  exception: 01-Apr-02+06:00:00 01-Apr-02+18:00:00  { B: J : 5 : BYPASS : 01 A1 }
}

code: BON
{
  range: 01-Jan-00 Present
  {
    H: A : 0 : LADDER : A1 A2
  }
}

#
# Project Configuration
#

site: LGR
{
  name: Lower Granite Dam
  shortName: LGR
  riverk: 522.173
  type: dam
  stage: juvenile adult
  codes: GRJ GRA
}

site: BON
{
  name: Bonneville Dam
  shortName: BON
  riverk: 234
  type: dam
  stage: adult
  codes: BON B2J
}

site: ESTU
{
  name: Estuary reach
  shortName: ESTU
  riverk: 8-75
  type: reach
  huc: 17080006
  indicator: E
}

#
# Release sites
#

relsite: SNAKER
{
  name: Snake River
  shortName: SNAKER
  riverk: 522.303-522.400
  type: river
}

relsite: LGR
{
  name: LGR
  shortName: LGR
  riverk: 522.173
  type: dam
}

)";
} // namespace

TEST(SitesText, WritesTheConfiguration) {
    SitesConfig config;
    ASSERT_TRUE(config.load(fixture("small_river.txt")));
    // The comparison is byte for byte, so any change in spacing, order or date format breaks it.
    EXPECT_EQ(written(config), smallRiverText);
}

TEST(SitesText, WrittenTextReadsBackTheSame) {
    SitesConfig first, second;
    ASSERT_TRUE(first.load(fixture("small_river.txt")));
    // Reading the written text back and writing it again must give the same text, so the writer
    // emits nothing the reader cannot take.
    readText(second, written(first));
    EXPECT_EQ(written(second), smallRiverText);

    ASSERT_EQ(second.obsSites().size(), 2u);
    const ObsSite& a = *first.obsSites()[0];
    const ObsSite& b = *second.obsSites()[0];
    ASSERT_EQ(a.ranges.size(), b.ranges.size());
    // The Julian start and end values must survive as well, not just their printed form.
    for (std::size_t i = 0; i < a.ranges.size(); ++i) {
        EXPECT_EQ(a.ranges[i].start, b.ranges[i].start);
        EXPECT_EQ(a.ranges[i].end, b.ranges[i].end);
    }
    ASSERT_EQ(b.exceptions.size(), 2u);
    EXPECT_EQ(a.exceptions[1].start, b.exceptions[1].start);
    EXPECT_EQ(a.exceptions[1].end, b.exceptions[1].end);
    // Coils keep their written spelling, including leading zeros and case.
    EXPECT_EQ(b.exceptions[1].spec.coils, (std::vector<std::string>{"01", "A1"}));
}

TEST(SitesText, SaveReplacesTheFileAndReportsFailure) {
    SitesConfig config;
    ASSERT_TRUE(config.load(fixture("small_river.txt")));
    const QString path = zandor_test::scratchFolder() + "/saved_sites.txt";
    QFile::remove(path);
    // lastError goes into the failure message, and it must be empty after a successful save.
    ASSERT_TRUE(config.save(path)) << config.lastError().toLatin1().constData();
    EXPECT_TRUE(config.lastError().isEmpty());

    SitesConfig reloaded;
    ASSERT_TRUE(reloaded.load(path));
    EXPECT_EQ(written(reloaded), smallRiverText);

    const QString missingFolder = zandor_test::scratchFolder() + "/no/such/folder/sites.txt";
    // Saving into a folder that does not exist fails, names the path in lastError and creates no
    // file.
    EXPECT_FALSE(config.save(missingFolder));
    EXPECT_TRUE(config.lastError().contains(missingFolder));
    EXPECT_FALSE(QFile::exists(missingFolder));
}

// What the writer drops or changes: a range's start time, a range end before noon (the day
// before is written), type and stage letters outside the codes, invalid river kilometres.
TEST(SitesText, WriterPartsThatTheTextCannotCarry) {
    // Type N has no detector letter and is written as I, and stage 5 is written as "?". With no
    // coils, the line ends at the colon after the name.
    DetectorSpec odd;
    odd.type = EventType::N;
    odd.stage = 5;
    odd.name = "N";
    std::ostringstream spec;
    spec << odd;
    EXPECT_EQ(spec.str(), "I: ? : 0 : N :");

    SitesConfig config;
    // Range, site and riverk lines need no braces here. The first range end, at 11:59:59, is
    // written as the day before, while the second, at noon, keeps its day. "x-5" has an invalid
    // start, so no riverk is written at all, and "7-y" keeps only its start. An empty "name:"
    // leaves S with no name line, while T takes its code as its name.
    readText(config, "code: W\n range: 2005-01-01+18:30:00 2005-01-03+11:59:59\n"
                     " range: 1-Jan-05 2005-01-03+12:00:00\n"
                     "site: S\n name:\n riverk: x-5\nsite: T\n riverk: 7-y\n");
    const std::string text = written(config);
    EXPECT_NE(text.find("  range: 01-Jan-05 02-Jan-05\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  range: 01-Jan-05 03-Jan-05\n"), std::string::npos) << text;
    EXPECT_NE(text.find("site: S\n{\n  shortName: S\n  type: dam\n}\n"), std::string::npos) << text;
    EXPECT_NE(text.find("site: T\n{\n  name: T\n  shortName: T\n  riverk: 7\n  type: dam\n}\n"),
              std::string::npos)
        << text;
}

TEST(SitesText, NumbersIgnoreTheStreamLocale) {
    SitesConfig config;
    readText(config, "code: N\n range: 1-Jan-2005 Present\n  R: U : 1234 : NAME : 01\n");
    std::ostringstream out;
    // One-digit grouping would split 1234 if the writer used out's locale; the detector number
    // must come out unbroken.
    out.imbue(std::locale(std::locale::classic(), new GroupingPunct));
    out << config;
    EXPECT_NE(out.str().find("    R: U : 1234 : NAME : 01\n"), std::string::npos) << out.str();
}

TEST(SitesText, SiteAttributes) {
    SitesConfig config;
    // Runs of blanks in a name collapse and the ends are trimmed. Repeated stage and codes lines
    // append, and type and huc keep only their first word. A later riverk replaces an earlier one,
    // and "1-2-3" keeps only its first two parts. The leading space before "site: S3" still lets
    // it start a new site.
    readText(config, "site: S1\n  name:  Lower   Dam \t\n  riverk: 522.303-522.400\n"
                     "  stage: juvenile\n  stage: adult\n  codes: A B\n  codes: C\n"
                     "  type: trap extra\n  huc: 1 2\n  indicator: X\n  shortName: Short\n"
                     "site: S2\n  riverk: 234\n  riverk: 1-2-3\n site: S3\n  riverk: 234\n");
    ASSERT_EQ(config.sites().size(), 3u);
    const Site& s1 = *config.sites()[0];
    EXPECT_EQ(s1.name, "Lower Dam");
    EXPECT_EQ(s1.riverk, "522.303");
    EXPECT_EQ(s1.riverkEnd, "522.400");
    EXPECT_EQ(s1.stages, (std::vector<std::string>{"juvenile", "adult"}));
    EXPECT_EQ(s1.codes, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(s1.type, "trap");
    EXPECT_EQ(s1.huc, "1");
    EXPECT_EQ(s1.indicator, "X");
    EXPECT_EQ(s1.shortName, "Short");
    EXPECT_FALSE(s1.isRelease);
    EXPECT_EQ(config.sites()[1]->riverk, "1");
    EXPECT_EQ(config.sites()[1]->riverkEnd, "2");
    EXPECT_EQ(config.sites()[2]->riverk, "234");
    EXPECT_EQ(config.sites()[2]->riverkEnd, "");
    // index is the site's position in sites().
    EXPECT_EQ(config.sites()[2]->index, 2);
}

TEST(SitesText, RangeAndExceptionDates) {
    SitesConfig config;
    // Dates come as day-month-year words or as compact digits, optionally followed by "+" and a
    // time; "Present" in any case opens the end.
    readText(config, "code: D\n"
                     "range: 24-Sep-01 24-Sep-03\n"
                     "range: 1-Jan-05 PRESENT\n"
                     "range: 1-Jan-05 presently\n"
                     "range: 2005-01-01+06:30:00 20050102+18:00\n"
                     "range: +++ 1-Jan-05\n"
                     "range: 1-Jan-05+1+2 1-Jan-05\n"
                     "exception: 24-Sep-01 24-Sep-03 {R: U : 0 : A : 01}\n"
                     "exception: 24-Sep-01 presently {R: U : 0 : B : 01}\n"
                     "exception: 24-Sep-01 Present+12:00 {R: U : 0 : C : 01}\n"
                     "exception: 24-Sep-01 + {R: U : 0 : D : 01}\n");
    ASSERT_EQ(config.obsSites().size(), 1u);
    const ObsSite& site = *config.obsSites()[0];
    ASSERT_EQ(site.ranges.size(), 6u);
    EXPECT_EQ(site.ranges[0].start, julianDay(2001, 9, 24));
    // A range end given as a date alone falls at 23:59:50 of that day, while an exception end
    // given the same way stays at midnight, as exceptions[0].end shows.
    EXPECT_EQ(site.ranges[0].end, julianDateTime(2003, 9, 24, 23, 59, 50));
    EXPECT_EQ(site.ranges[1].end, openEndDate);
    // "presently" is no date a range accepts: the end lies far in the past.
    EXPECT_EQ(site.ranges[2].end, julianDay(0, 0, 0) + dayFraction(23, 59, 50));
    EXPECT_EQ(site.ranges[3].start, julianDateTime(2005, 1, 1, 6, 30, 0));
    EXPECT_EQ(site.ranges[3].end, julianDateTime(2005, 1, 2, 18, 0, 0));
    // When the start cannot be read, the range keeps zero for both start and end, even though its
    // end is a readable date.
    EXPECT_EQ(site.ranges[4].start, 0);
    EXPECT_EQ(site.ranges[4].end, 0);
    EXPECT_EQ(site.ranges[5].start, julianDay(2005, 1, 1)); // three parts: no time

    ASSERT_EQ(site.exceptions.size(), 4u);
    EXPECT_EQ(site.exceptions[0].start, julianDay(2001, 9, 24));
    EXPECT_EQ(site.exceptions[0].end, julianDay(2003, 9, 24));
    EXPECT_EQ(site.exceptions[1].end, openEndDate);
    // Unlike ranges, exceptions take "presently" and "Present+12:00" as open ends.
    EXPECT_EQ(site.exceptions[2].end, openEndDate);
    EXPECT_EQ(site.exceptions[3].start, 0);
    EXPECT_EQ(site.exceptions[3].end, 0);
    EXPECT_EQ(site.exceptions[0].spec.name, "A");
}

TEST(SitesText, DetectorLines) {
    struct Case {
        const char* line;
        int type, stage, number;
        const char* name;
        std::vector<std::string> coils;
    };
    // Fields are split on colons and coils on blanks, and braces around the line are dropped. "::"
    // yields no empty field, so NAME lands in the number slot, which reads as 0, and "01" becomes
    // the name. ": :" keeps a blank number field, which also reads as 0. A sixth field is ignored.
    // The type letter is case-sensitive, so "h" gives I, but the stage letter is not, so "j" and
    // "a" are read.
    const Case cases[] = {
        {"R: U : 0 : RIGHT : 01 02", EventType::R, Stage::Unknown, 0, "RIGHT", {"01", "02"}},
        {"{ B: j : 7 : X, Y :  0a\t0b }", EventType::B, Stage::Juvenile, 7, "X, Y", {"0a", "0b"}},
        {"R: U :: NAME : 01", EventType::R, Stage::Unknown, 0, "01", {}},
        {"T: A : : NAME : 05", EventType::T, Stage::Adult, 0, "NAME", {"05"}},
        {"H: A : 1 : N : 01 : 02", EventType::H, Stage::Adult, 1, "N", {"01"}},
        {"h: a", EventType::I, Stage::Adult, 0, "", {}},
        {"S:", EventType::S, Stage::Unknown, 0, "", {}},
    };
    for (const Case& c : cases) {
        DetectorSpec spec;
        // parseDetectorLine is static and fills the given spec in place.
        SitesConfig::parseDetectorLine(spec, c.line);
        EXPECT_EQ(spec.type, c.type) << c.line;
        EXPECT_EQ(spec.stage, c.stage) << c.line;
        EXPECT_EQ(spec.number, c.number) << c.line;
        EXPECT_EQ(spec.name, c.name) << c.line;
        EXPECT_EQ(spec.coils, c.coils) << c.line;
    }
}

TEST(SitesText, MalformedMinusOnlyRiverKmIsSkipped) {
    SitesConfig config;
    // Loading still returns true with the malformed riverk line in the file.
    ASSERT_TRUE(config.load(fixture("riverk_only_minus.txt")));
    ASSERT_EQ(config.sites().size(), 2u);
    EXPECT_EQ(config.sites()[0]->riverk, "100");
    EXPECT_EQ(config.sites()[0]->name, "After the minus line");
    EXPECT_EQ(config.sites()[1]->riverk, "200");
}

TEST(SitesText, MalformedExceptionWithoutBraceIsSkipped) {
    SitesConfig config;
    ASSERT_TRUE(config.load(fixture("exception_without_brace.txt")));
    // The site is found by its code; its exception list is empty while its range keeps its
    // detector.
    const ObsSite* site = config.findObsSite("XXX");
    ASSERT_TRUE(site);
    EXPECT_TRUE(site->exceptions.empty());
    ASSERT_EQ(site->ranges.size(), 1u);
    ASSERT_EQ(site->ranges[0].detectors.size(), 1u);
    EXPECT_EQ(site->ranges[0].detectors[0].name, "KEPT");
    // findSite accepts a name as well as a code, and reading went on after the bad exception line.
    ASSERT_TRUE(config.findSite("AFTER"));
    EXPECT_TRUE(config.findSite("Read on"));
}

TEST(SitesText, LinesBeforeTheirHeaderAndNonKeywordsAreSkipped) {
    SitesConfig config;
    ASSERT_TRUE(config.load(fixture("lines_before_their_header.txt")));
    EXPECT_EQ(config.configDate(), "??");
    ASSERT_EQ(config.sites().size(), 1u);
    const Site& one = *config.sites()[0];
    EXPECT_EQ(one.code, "ONE");
    EXPECT_EQ(one.riverk, "");
    EXPECT_EQ(one.name, "");         // "name:" without arguments
    EXPECT_EQ(one.shortName, "ONE"); // "shortName:" without one is skipped
    // An empty lookup text finds the site whose name is empty.
    EXPECT_EQ(config.findSite(""), &one);
    ASSERT_EQ(config.obsSites().size(), 1u);
    const ObsSite& late = *config.obsSites()[0];
    EXPECT_TRUE(late.exceptions.empty());
    ASSERT_EQ(late.ranges.size(), 1u); // a range with one date is skipped
    ASSERT_EQ(late.ranges[0].detectors.size(), 1u);
    EXPECT_EQ(late.ranges[0].detectors[0].name, "ONLY"); // "H :" is no detector line
}

TEST(SitesText, DetectorLinesBeforeARangeGoToTheLastRangeRead) {
    SitesConfig config;
    ASSERT_TRUE(config.load(fixture("detectors_before_range.txt")));
    const ObsSite* first = config.findObsSite("FIRST");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->ranges.size(), 1u);
    ASSERT_EQ(first->ranges[0].detectors.size(), 2u);
    // The stray detector is appended after the range's own detector.
    EXPECT_EQ(first->ranges[0].detectors[1].name, "STRAY");
    const ObsSite* second = config.findObsSite("SECOND");
    ASSERT_TRUE(second);
    // A site whose detector lines come before any range of its own ends up with no range.
    EXPECT_TRUE(second->ranges.empty());
}

TEST(SitesText, CommentDropsTheRestOfTheLine) {
    SitesConfig config;
    ASSERT_TRUE(config.load(fixture("hash_in_detector_name.txt")));
    // findDetector takes a code, a coil text and a Julian time; here an empty coil text still
    // finds a spec.
    const DetectorSpec* spec = config.findDetector("HSH", "", julianDay(2006, 1, 1));
    ASSERT_TRUE(spec);
    // The '#' cut the line inside the name, so the spec keeps "GATE" and no coils.
    EXPECT_EQ(spec->name, "GATE");
    EXPECT_TRUE(spec->coils.empty());
}

TEST(SitesText, WindowsLineEnds) {
    SitesConfig config;
    ASSERT_TRUE(config.load(fixture("crlf_line_ends.txt")));
    // Carriage returns must not end up in values: the date, the coil and the reach end compare
    // exactly.
    EXPECT_EQ(config.configDate(), "2012-01-01");
    const DetectorSpec* spec = config.findDetector("CR", "01", julianDay(2006, 1, 1));
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->coils, (std::vector<std::string>{"01"}));
    const Site* site = config.findSite("Windows Dam");
    ASSERT_TRUE(site);
    EXPECT_EQ(site->riverkEnd, "20");
}

TEST(SitesText, LoadingAMissingFileEmptiesTheConfiguration) {
    SitesConfig config;
    ASSERT_TRUE(config.load(fixture("small_river.txt")));
    EXPECT_FALSE(config.load(fixture("no_such_file.txt")));
    EXPECT_TRUE(config.sites().empty());
    EXPECT_TRUE(config.obsSites().empty());
    EXPECT_TRUE(config.releaseSites().empty());
    EXPECT_EQ(config.configDate(), "??");
    EXPECT_FALSE(config.findSite("LGR"));
}

TEST(SitesText, AByteOrderMarkBeforeTheFirstSiteIsSkipped) {
    SitesConfig config;
    ASSERT_TRUE(config.load(fixture("byte_order_mark.txt")));
    // Both sites are read, so the mark does not spoil the first keyword.
    ASSERT_EQ(config.sites().size(), 2u);
    const Site* site = config.findSite("BOMS");
    ASSERT_TRUE(site);
    EXPECT_EQ(site->name, "Marked Dam");
}

TEST(SitesText, APathThatIsNoRegularFileCannotBeLoaded) {
    // A folder, and a device that never ends.
    for (const QString& path : {QDir::tempPath(), QStringLiteral("/dev/zero")}) {
        SitesConfig config;
        ASSERT_TRUE(config.load(fixture("small_river.txt")));
        EXPECT_FALSE(config.load(path)) << path.toStdString();
        // Each failed load also drops the fixture that was read just before.
        EXPECT_TRUE(config.sites().empty());
    }
}
