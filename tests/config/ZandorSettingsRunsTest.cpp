// Runs and run-setting queries, and the checks of ZandorSettings::validate.
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"

#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {
using Z = ZandorSettings;

// Three project sites, each known by id, codes and sometimes a name (BON has none), plus one
// release site. SetUp loads them into SitesConfig so that site lookups resolve, for example "mc"
// and "MC1" both to MCN.
const char* const sitesText = "site: MCN\n"
                              "{\n"
                              "  name: McNary Dam\n"
                              "  codes: mc MC1\n"
                              "}\n"
                              "site: JDA\n"
                              "{\n"
                              "  name: John Day Dam\n"
                              "  codes: jd\n"
                              "}\n"
                              "site: BON\n"
                              "{\n"
                              "  codes: bv\n"
                              "}\n"
                              "relsite: RELX\n"
                              "{\n"
                              "  name: Release X\n"
                              "}\n";

// QFile::encodeName gives the local file-name bytes of the path, and the byte count is passed
// explicitly so the string holds exactly those bytes.
std::string encodePath(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The tests act on the process-wide ZandorSettings and SitesConfig, so SetUp and TearDown reset
// both. clearUnfixed followed by setDefaults(true) brings back the start values, and lastError is
// cleared because tests compare it exactly.
class ZandorSettingsRuns : public ::testing::Test {
public: // the validate table's lambdas arrange through these
    void SetUp() override {
        // Every later folder step depends on the temporary directory, so the test stops here if it
        // could not be made.
        ASSERT_TRUE(dir.isValid());
        std::istringstream in(sitesText);
        SitesConfig::instance().readFrom(in);
        s().clearUnfixed();
        s().setDefaults(true);
        s().lastError.clear();
        s().currentFile.clear();
    }
    void TearDown() override {
        SitesConfig::instance().clear();
        s().clearUnfixed();
        s().setDefaults(true);
        s().lastError.clear();
    }

    static ZandorSettings& s() { return ZandorSettings::instance(); }

    // One run is five consecutive values in RunsTable: name, tag file, obs file, recapture file
    // and a last file that is always "none" here.
    void addRun(const std::string& name, const std::string& recap = "none") {
        for (const std::string& v :
             {name, name + ".tag", name + ".obs", recap, std::string("none")})
            s().add(Z::RunsTable, v);
    }

    // Existing data and output folders, so that validate reaches its end.
    void useFolders() {
        ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("output"));
        // Folder settings hold file-name bytes, so the paths are encoded the way the file system
        // names them.
        s().set(Z::DataDir, encodePath(dir.filePath("data")));
        s().set(Z::OutputDir, encodePath(dir.filePath("output")));
    }

    // Removing first makes the key hold exactly the given values; an empty vector leaves none.
    void setList(int key, const std::vector<std::string>& values) {
        s().remove(key);
        for (const auto& v : values)
            s().add(key, v);
    }

    QTemporaryDir dir;
};
} // namespace

// The column index maps to a suffix: 1 tag, 2 obs, 3 rcp, 4 mrt. Column 0 and anything out of
// range give an empty text.
TEST_F(ZandorSettingsRuns, FileSuffixes) {
    EXPECT_EQ(s().fileSuffix(0), "");
    EXPECT_EQ(s().fileSuffix(1), "tag");
    EXPECT_EQ(s().fileSuffix(2), "obs");
    EXPECT_EQ(s().fileSuffix(3), "rcp");
    EXPECT_EQ(s().fileSuffix(4), "mrt");
    EXPECT_EQ(s().fileSuffix(5), "");
    EXPECT_EQ(s().fileSuffix(-1), "");
}

TEST_F(ZandorSettingsRuns, RunsTableCountsWholeRuns) {
    EXPECT_EQ(s().runCount(), 0);
    addRun("r1", "r1.rcp");
    addRun("r2");
    s().add(Z::RunsTable, "partial"); // 11 values
    // runCount counts only whole rows: 11 values give 2 runs. runName still reads column 0 of the
    // partial third row and gives "" past it.
    EXPECT_EQ(s().runCount(), 2);
    EXPECT_EQ(s().runName(0), "r1");
    EXPECT_EQ(s().runName(1), "r2");
    EXPECT_EQ(s().runName(2), "partial");
    EXPECT_EQ(s().runName(3), "");
    EXPECT_EQ(s().runFile(0, 1), "r1.tag");
    EXPECT_EQ(s().runFile(0, 3), "r1.rcp");
    EXPECT_EQ(s().runFile(1, 4), "none");
    EXPECT_EQ(s().runFile(2, 1), "");
    EXPECT_EQ(s().runFile(2, 0), "partial");

    std::vector<RunRecord> runs;
    s().allRuns(runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (RunRecord{"r1", "r1.tag", "r1.obs", "r1.rcp", "none", "", ""}));
    EXPECT_EQ(runs[1], (RunRecord{"r2", "r2.tag", "r2.obs", "none", "none", "", ""}));
    // runRecord with an index past the end appends a RunRecord of empty texts; its last two fields
    // are empty for runs read from the table as well.
    s().runRecord(runs, 7); // past the end: empty texts, appended
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[2], RunRecord{});

    EXPECT_EQ(s().runFiles(1), (std::vector<std::string>{"r1.tag", "r2.tag"}));
    // The second argument picks a single run. obsFiles(5) past the end still yields one element,
    // an empty string.
    EXPECT_EQ(s().runFiles(3, 0), std::vector<std::string>{"r1.rcp"});
    EXPECT_EQ(s().obsFiles(), (std::vector<std::string>{"r1.obs", "r2.obs"}));
    EXPECT_EQ(s().obsFiles(1), std::vector<std::string>{"r2.obs"});
    EXPECT_EQ(s().obsFiles(5), std::vector<std::string>{""});
}

TEST_F(ZandorSettingsRuns, GroupPrefixesNameTheRuns) {
    addRun("t1");
    addRun("t2");
    addRun("t3");
    setList(Z::GroupPrefix, {"A", "B"});
    // A group prefix list replaces the runs table for counting and file names: there are 2
    // prefixes, so 2 runs, and run 1 column 2 becomes "B" + "." + "obs".
    EXPECT_EQ(s().runCount(), 2);
    EXPECT_EQ(s().runFile(1, 2), "B.obs");
    EXPECT_EQ(s().runFile(1, 0), "B");
    EXPECT_EQ(s().runFile(0, 4), "A.mrt");
    // Index 2 lies past the two prefixes, so there is no file.
    EXPECT_EQ(s().runFile(2, 1), "");
    EXPECT_EQ(s().runName(1), "t2"); // runName reads the runs table all the same
    std::vector<RunRecord> runs;
    s().allRuns(runs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (RunRecord{"A", "A.tag", "A.obs", "A.rcp", "A.mrt", "", ""}));
    EXPECT_EQ(s().runFiles(1), (std::vector<std::string>{"A.tag", "B.tag"}));
    // Value 2 lies past the list's end at the empty value, and still names a file.
    setList(Z::GroupPrefix, {"A", "", "C"});
    // The count stops at the first empty value ({"A","",...} gives 1), yet runFile indexes the
    // list directly, so index 2 still yields "C.tag".
    EXPECT_EQ(s().runCount(), 1);
    EXPECT_EQ(s().runFile(2, 1), "C.tag");
    EXPECT_EQ(s().runFiles(1), std::vector<std::string>{"A.tag"});

    // The default, one empty value, uses the runs table.
    setList(Z::GroupPrefix, {""});
    // With the single empty value the runs table is used again, and all three runs count.
    EXPECT_EQ(s().runCount(), 3);
    EXPECT_EQ(s().runFile(1, 2), "t2.obs");
}

TEST_F(ZandorSettingsRuns, SitesOfTheHistory) {
    // Each value is matched against a site's codes, name or id. "xyz" matches nothing and is
    // dropped, and the order of the matches is kept.
    setList(Z::HistField, {"mc", "xyz", "John Day Dam", "BON"});
    EXPECT_EQ(s().histSites(), (std::vector<std::string>{"MCN", "JDA", "BON"}));
    setList(Z::HistField, {"mc", "xyz"});
    EXPECT_EQ(s().histSites(), std::vector<std::string>{"MCN"});
    EXPECT_TRUE(s().adultSites().empty());
    // MC1 resolves to MCN, while RELX is a release site and is left out.
    setList(Z::AdultField, {"MC1", "RELX"}); // release sites are not project sites
    EXPECT_EQ(s().adultSites(), std::vector<std::string>{"MCN"});
}

TEST_F(ZandorSettingsRuns, RecapturesToIgnore) {
    // The match is exact and case-sensitive against the fixed recapToIgnore values, and the empty
    // text never matches.
    EXPECT_TRUE(s().isRecapToIgnore("RICEIS"));
    EXPECT_TRUE(s().isRecapToIgnore("RICHIS"));
    EXPECT_FALSE(s().isRecapToIgnore("riceis"));
    EXPECT_FALSE(s().isRecapToIgnore(""));
}

TEST_F(ZandorSettingsRuns, PathsAndComments) {
    // The folder and the file name are joined with one "/": the default "data" gives "data/a.tag",
    // and "/d/" gives "/d//a.tag".
    EXPECT_EQ(s().dataPath("a.tag"), "data/a.tag");
    EXPECT_EQ(s().outputPath("x.ch"), "output/x.ch");
    s().set(Z::DataDir, "/d/");
    EXPECT_EQ(s().dataPath("a.tag"), "/d//a.tag"); // folder texts kept as they are
    // A block is the title line "# <title>:", the value indented by five spaces after "#", and a
    // closing "#" line. folderComment gives the data block and then the output block.
    EXPECT_EQ(s().commentBlock(Z::OutputDir, "Output Folder"),
              "# Output Folder:\n#     output\n#\n");
    EXPECT_EQ(s().folderComment(),
              "# Data Folder:\n#     /d/\n#\n# Output Folder:\n#     output\n#\n");
}

TEST_F(ZandorSettingsRuns, ValidPassesWithExistingFolders) {
    useFolders();
    addRun("r1");
    addRun("M\xfcller"); // bytes above 127 are fine in a name
    // The runs are valid, so validate returns true and leaves lastError empty; the stream operator
    // shows the message if it fails.
    EXPECT_TRUE(s().validate()) << s().lastError;
    EXPECT_EQ(s().lastError, "");
}

// Names are file-name bytes: bytes 0x80 to 0x9F occur inside UTF-8 letters (a file edited
// on Linux, names from file names) and in Windows-1252 punctuation; none is a control
// character of a file name or a line.
TEST_F(ZandorSettingsRuns, RunNamesWithBytesFrom0x80To0x9F) {
    // Each name has at least one byte from 0x80 to 0x9F; only its last line is not UTF-8.
    const std::vector<std::string> names = {
        "\xc3\x85land",   // Åland in UTF-8
        "\xc3\x98resund", // Øresund
        "Gro\xc3\x9f",    // Groß
        "\xc5\x81osos",   // Łosos
        "Snake\xe2\x80\x93"
        "Clearwater",      // en dash
        "Lewis\x92 Creek", // Windows-1252 apostrophe
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        s().clearUnfixed();
        s().setDefaults(true);
        s().lastError.clear();
        useFolders();
        addRun(name);
        addRun("r2");
        // With GroupRuns on, OutPrefix is checked as a run name too (see the prefix cases below),
        // so each name's bytes also pass through that check.
        s().set(Z::GroupRuns, "1");
        s().set(Z::OutPrefix, name + " all");
        EXPECT_TRUE(s().validate()) << s().lastError;
        EXPECT_EQ(s().lastError, "");
    }
}

// Each case starts from the defaults, existing folders and run r1, applies its own changes, then
// compares both the return value and the exact lastError text.
TEST_F(ZandorSettingsRuns, ValidateMessages) {
    struct Case {
        const char* what;
        std::function<void(ZandorSettingsRuns&)> arrange;
        bool result;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"empty histField, folders missing",
         [](ZandorSettingsRuns& t) {
             // The data folder is missing too, yet the main-fields message comes out, so the
             // histField check runs before the folder checks.
             t.setList(Z::HistField, {});
             s().set(Z::DataDir, "no/such/data");
         },
         false, "No main fields defined."},
        {"histField that names no site",
         [](ZandorSettingsRuns& t) {
             // Neither value names a site, so there is no main field even though the list has
             // values.
             t.setList(Z::HistField, {"xyz", "tw"});
         },
         false, "No main fields defined."},
        {"histField empty first value",
         [](ZandorSettingsRuns& t) {
             // An empty first value fails even though "mc" follows it.
             t.setList(Z::HistField, {"", "mc"});
         },
         false, "No main fields defined."},
        {"only the release site with siteRel",
         [](ZandorSettingsRuns& t) {
             t.setList(Z::HistField, {"mc", "xyz"});
             // With SiteRel on, one resolved site is not enough; two are needed.
             s().set(Z::SiteRel, "1");
         },
         false, "No main fields defined."},
        {"two sites with siteRel",
         [](ZandorSettingsRuns& t) {
             t.setList(Z::HistField, {"mc", "jd"});
             s().set(Z::SiteRel, "1");
         },
         true, ""},
        {"one juvenile and one adult site with siteRel",
         [](ZandorSettingsRuns& t) {
             // A juvenile site and an adult site together make the two sites SiteRel needs.
             t.setList(Z::HistField, {"mc"});
             t.setList(Z::AdultField, {"jd"});
             s().set(Z::SiteRel, "1");
         },
         true, ""},
        {"one juvenile site and an adult value that names no site, with siteRel",
         [](ZandorSettingsRuns& t) {
             t.setList(Z::HistField, {"mc"});
             // The adult value names no site, so only one site counts.
             t.setList(Z::AdultField, {"xyz"});
             s().set(Z::SiteRel, "1");
         },
         false, "No main fields defined."},
        {"one site without siteRel",
         [](ZandorSettingsRuns& t) {
             // Without SiteRel, one resolved site ("jd") passes.
             t.setList(Z::HistField, {"xyz", "jd"});
         },
         true, ""},
        {"empty entry inside the runs table",
         [](ZandorSettingsRuns& t) {
             // Any empty value anywhere in the table fails, whether it is a file column in the
             // middle, the last value or the run name.
             t.setList(Z::RunsTable, {"r1", "", "r1.obs", "none", "none", "r2", "r2.tag", "r2.obs",
                                      "none", "none"});
         },
         false, "Runs table has an empty entry"},
        {"empty last entry of the runs table",
         [](ZandorSettingsRuns& t) {
             t.setList(Z::RunsTable, {"r1", "r1.tag", "r1.obs", "none", ""});
         },
         false, "Runs table has an empty entry"},
        {"empty run name",
         [](ZandorSettingsRuns& t) {
             t.setList(Z::RunsTable, {"", "a.tag", "a.obs", "none", "none"});
         },
         false, "Runs table has an empty entry"},
        {"run name .", [](ZandorSettingsRuns& t) { t.addRun("."); }, false, "Invalid run name: ."},
        {"run name ..", [](ZandorSettingsRuns& t) { t.addRun(".."); }, false,
         "Invalid run name: .."},
        {"run name with /", [](ZandorSettingsRuns& t) { t.addRun("a/b"); }, false,
         "Invalid run name: a/b"},
        {"run name with \\", [](ZandorSettingsRuns& t) { t.addRun("a\\b"); }, false,
         "Invalid run name: a\\b"},
        {"run name with a tab", [](ZandorSettingsRuns& t) { t.addRun("a\tb"); }, false,
         "Invalid run name: a\tb"},
        {"run name with DEL", [](ZandorSettingsRuns& t) { t.addRun("a\x7f"); }, false,
         "Invalid run name: a\x7f"},
        {"repeated run name",
         [](ZandorSettingsRuns& t) {
             // The repeat is reported by name, and non-adjacent repeats are found too.
             t.addRun("r2");
             t.addRun("r3");
             t.addRun("r2");
         },
         false, "Invalid run name: r2"},
        {"repeated group prefix",
         [](ZandorSettingsRuns& t) {
             // Group prefixes are checked as run names, so a repeated prefix fails the same way.
             t.setList(Z::GroupPrefix, {"P", "Q", "P"});
         },
         false, "Invalid run name: P"},
        {"prefix with / naming a pass",
         [](ZandorSettingsRuns& t) {
             // With GroupRuns on, OutPrefix names an output pass and gets the run-name checks, so
             // "/" and ".." fail.
             t.addRun("r2");
             s().set(Z::GroupRuns, "1");
             s().set(Z::OutPrefix, "../up");
         },
         false, "Invalid run name: ../up"},
        {"prefix .. naming a pass",
         [](ZandorSettingsRuns& t) {
             t.addRun("r2");
             s().set(Z::GroupRuns, "1");
             s().set(Z::OutPrefix, "..");
         },
         false, "Invalid run name: .."},
        {"prefix equal to a run name",
         [](ZandorSettingsRuns&) {
             // A prefix equal to an existing run name is accepted, so the repeat check does not
             // compare the prefix with the runs.
             s().set(Z::GroupRuns, "1");
             s().set(Z::OutPrefix, "r1");
         },
         true, ""},
        {"bad prefix while runs are not combined",
         [](ZandorSettingsRuns&) { s().set(Z::OutPrefix, "a/b"); }, true, ""},
        {"bad prefix with TALLEN (one pass per run)",
         [](ZandorSettingsRuns&) {
             // With output format TALLEN the prefix is not checked even with GroupRuns on.
             s().set(Z::GroupRuns, "1");
             s().set(Z::OutputFormat, "TALLEN");
             s().set(Z::OutPrefix, "a/b");
         },
         true, ""},
        {"groupRuns, empty prefix, missing data folder",
         [](ZandorSettingsRuns&) {
             // The empty prefix does not stop validation; the later missing-folder error is what
             // gets reported.
             s().set(Z::GroupRuns, "1");
             s().set(Z::OutPrefix, "");
             s().set(Z::DataDir, "no/such/data");
         },
         false, "Input directory \"no/such/data\" does not exist!"},
        {"groupRuns, empty prefix, folders exist",
         [](ZandorSettingsRuns&) {
             // An empty prefix with GroupRuns on still passes, but leaves this text in lastError
             // as a warning.
             s().set(Z::GroupRuns, "1");
             s().set(Z::OutPrefix, "");
         },
         true, "No output file prefix defined!"},
        {"missing data folder", [](ZandorSettingsRuns&) { s().set(Z::DataDir, "no/such/data"); },
         false, "Input directory \"no/such/data\" does not exist!"},
        {"empty data folder", [](ZandorSettingsRuns&) { s().set(Z::DataDir, ""); }, false,
         "Input directory \"\" does not exist!"},
        {"missing output folder",
         [](ZandorSettingsRuns&) { s().set(Z::OutputDir, "no/such/output"); }, false,
         "Output directory \"no/such/output\" does not exist!"},
    };
    // Each case resets the shared settings itself, because the fixture's SetUp runs only once for
    // the whole table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s().clearUnfixed();
        s().setDefaults(true);
        s().lastError.clear();
        useFolders();
        addRun("r1");
        c.arrange(*this);
        EXPECT_EQ(s().validate(), c.result);
        EXPECT_EQ(s().lastError, c.message);
    }
}

// The cut-offs of an adult-mode run: each a calendar date in one of the five date forms,
// the migration year four digits, checked before any file is touched, without the blanks
// around them; a setting the run does not use is not looked at, and no juvenile cut-off date
// or migration year at all leaves the stages to the detectors.
TEST_F(ZandorSettingsRuns, CutoffsTheRunUsesMustBeDates) {
    // The tail common to both cut-off date messages, appended after the quoted text.
    const std::string forms =
        " is not a calendar date (yyyymmdd, yyyy-mm-dd, dd-Mon-yyyy, yyyy.mm.dd or mm/dd/yyyy).";
    struct Case {
        std::string what;
        std::vector<std::pair<int, std::string>> values; // on top of adult mode
        // Each case is run in both adult mode and juvenile mode (see the loop below); only adult
        // mode with a non-empty message must refuse.
        std::string message;                             // "" when the run may start
    };
    std::vector<Case> cases;
    // The juvenile cut-off switch is on and the migration-year switch off, so the juvenile date is
    // the setting the run reads.
    const std::vector<std::pair<int, std::string>> juvenileOn = {{Z::JuvenileCutoffSwitch, "1"},
                                                                 {Z::MigrationYearSwitch, "0"}};
    // Refused texts include wrong separators or order, words, day 31 of June, month 13, trailing
    // letters, hour 25, a three-digit year, a two-digit year in the dotted form, year 0 and 29
    // February of a non-leap year.
    for (const char* text :
         {"2005/06/15", "15.06.2005", "June 15 2005", "20050631", "2005-13-01", "20050615x",
          "2005-6-15 25:00", "5-Jun-205", "05.06.15", "0000-01-01", "19000229"}) {
        auto values = juvenileOn;
        values.emplace_back(Z::JuvenileCutoffDate, text);
        cases.push_back({std::string("juvenile ") + text, values,
                         "Juvenile cutoff date \"" + std::string(text) + "\"" + forms});
    }
    // Accepted texts include single-digit parts, a lower-case month, two-digit years in the dd-Mon
    // and m/d forms, a trailing time, leap days, blank or empty text, and blanks around a date.
    for (const char* text : {"20050615", "2005-06-15", "2005-6-5", "15-Jun-2005", "5-may-05",
                             "2005.6.15", "6/15/2005", "6/15/05", "2005-06-15 12:00:00", "20040229",
                             "2000-02-29", "", " \t", " 20050615", "2005-06-15 ", "20050615\t"}) {
        auto values = juvenileOn;
        values.emplace_back(Z::JuvenileCutoffDate, text);
        cases.push_back({std::string("juvenile ") + text, values, ""});
    }
    // The residualization cut-off is read only with this switch on and a valid migration year.
    const std::vector<std::pair<int, std::string>> residualOn = {{Z::MigrationYear, "2005"},
                                                                 {Z::ResCutoffSwitch, "1"}};
    // Unlike the juvenile date, an empty residualization date is refused.
    for (const char* text : {"", "2006/04/01", "April 1 2006"}) {
        auto values = residualOn;
        values.emplace_back(Z::ResCutoffDate, text);
        cases.push_back({std::string("residualization ") + text, values,
                         "Residualization cutoff date \"" + std::string(text) + "\"" + forms});
    }
    // Blanks around the date are trimmed before checking.
    for (const char* text : {"20060401", " 20060401\t"})
        cases.push_back({std::string("residualization read ") + text,
                         {residualOn[0], residualOn[1], {Z::ResCutoffDate, text}},
                         ""});
    // A year needs exactly four digits with no blank or letter inside; "0999" is refused although
    // it has four characters.
    for (const char* text : {"05", "20O5", "0999", "12345", "20 05"})
        cases.push_back(
            {std::string("migration year ") + text,
             {{Z::MigrationYear, text}},
             "Migration year \"" + std::string(text) + "\" is not a four-digit year (yyyy)."});
    // Blanks around the year are trimmed, and an empty or blank year is accepted when nothing else
    // needs it.
    for (const char* text : {"2005", " 2005", "2005\t", "", "  "})
        cases.push_back(
            {std::string("migration year read ") + text, {{Z::MigrationYear, text}}, ""});
    // The steelhead year takes the residualization cut-off from the migration year.
    cases.push_back(
        {"steelhead year without a migration year",
         {{Z::MigrationYearSwitch, "0"}, {Z::UseSteelheadYear, "1"}, {Z::MigrationYear, ""}},
         "Migration year \"\" is not a four-digit year (yyyy)."});
    // With the steelhead year on, the residualization date is ignored even when it is nonsense.
    cases.push_back({"steelhead year: the residualization date is not used",
                     {{Z::UseSteelheadYear, "1"},
                      {Z::MigrationYear, "2005"},
                      {Z::ResCutoffSwitch, "1"},
                      {Z::ResCutoffDate, "nonsense"}},
                     ""});
    // Settings the run does not read.
    cases.push_back({"juvenile cut-off: the migration year is not used",
                     {juvenileOn[0],
                      {Z::MigrationYearSwitch, "1"},
                      {Z::JuvenileCutoffDate, "20050615"},
                      {Z::MigrationYear, ""}},
                     ""});
    // With every switch off, the "x" texts are never read.
    cases.push_back({"switches off",
                     {{Z::MigrationYearSwitch, "0"},
                      {Z::MigrationYear, "x"},
                      {Z::JuvenileCutoffDate, "x"},
                      {Z::ResCutoffDate, "x"}},
                     ""});

    for (const Case& c : cases) {
        for (bool adult : {true, false}) {
            SCOPED_TRACE(c.what + (adult ? " (adult mode)" : " (juvenile data)"));
            s().clearUnfixed();
            s().setDefaults(true);
            s().lastError.clear();
            useFolders();
            addRun("r1");
            // Adult mode is set before the case's values, so a case may still override it.
            s().set(Z::AdultModeSwitch, adult ? "1" : "0");
            for (const auto& [key, value] : c.values)
                s().set(key, value);
            // The entries are copied before validate, so the size check after it shows that
            // validate adds and removes none.
            const std::vector<ParamDef> before = s().entries;
            // Outside adult mode no cut-off is read.
            const bool refused = adult && !c.message.empty();
            // A refused case is one run in adult mode with a message; every other combination must
            // pass with an empty lastError.
            EXPECT_EQ(s().validate(), !refused);
            EXPECT_EQ(s().lastError, refused ? c.message : std::string());
            EXPECT_EQ(s().entries.size(), before.size());
        }
    }
}

TEST_F(ZandorSettingsRuns, FolderNamesWithHighBytes) {
    // The folder is created from UTF-8 text, so its name on disk holds the UTF-8 bytes.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QString::fromUtf8("M\xc3\xbcller")));
    // The setting holds the Latin-1 text of the name (byte FC); the folder is named in UTF-8.
    s().set(Z::DataDir, dir.filePath(QString::fromUtf8("M\xc3\xbcller")).toLatin1().toStdString());
    // The output folder is the temporary directory itself, which exists.
    s().set(Z::OutputDir, encodePath(dir.path()));
    addRun("r1");
    EXPECT_TRUE(s().validate()) << s().lastError;
    // The UTF-8 bytes of the name, as another editor saves them, are Latin-1 text of another
    // name: the message names it, so that the user sees why.
    const std::string utf8 = encodePath(dir.filePath(QString::fromUtf8("M\xc3\xbcller")));
    // The setting now holds the UTF-8 bytes, which read as the Latin-1 text of a folder that does
    // not exist. The message quotes the setting as it is.
    s().set(Z::DataDir, utf8);
    EXPECT_FALSE(s().validate());
    EXPECT_EQ(s().lastError, "Input directory \"" + utf8 + "\" does not exist!");
}
