/*
 * Checks the run-info document. makeRunInfoXml turns a pass's settings into XML text that ends in
 * a NUL byte, and RunInfoDocument::writeFile stores it under the output folder. The
 * RunInfoDocument singleton then loads it back by pass name and answers for runs, files and sites.
 * The fixture fills the shared SitesConfig with three sites and builds its own ZandorSettings
 * store, and passOf reads a PassSettings from that store. Other tests cover escaping, parses that
 * fail and clear the earlier document, CR LF files, and a write failure reported to a sink.
 */
#include "engine/RunInfoDocument.h"
#include "config/ProgramVersion.h"
#include "config/RunRecord.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"
#include "engine/ZDOutputMaker.h"

#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {
using zandor_test::fileBytes;
using zandor_test::RecordingSink;

using Texts = std::vector<std::string>;

// SetUp must run before any pass is read: the sites and the program's output folder are what
// readPassSettings and the loader use.
class RunInfoDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a fresh folder; it is both the pass's output folder and the folder where
        // load looks for "<name>.cfg".
        folder = zandor_test::makeTestFolder("run-info-");

        // Three sites, each with a code, a name and a river km, so that history entries can be
        // matched by code or by name.
        std::istringstream sites("site: mc\n{\n  name: McNary Dam\n  riverk: 470\n}\n"
                                 "site: jd\n{\n  name: John Day Dam\n  riverk: 347\n}\n"
                                 "site: bo\n{\n  name: Bonneville Dam\n  riverk: 234\n}\n");
        // SitesConfig is one shared instance, so TearDown must clear it or these sites would stay
        // for later tests.
        SitesConfig::instance().readFrom(sites);

        // The readers find a group's file through the current run settings, as the results
        // pages do; the pass is read from a store of its own.
        ZandorSettings::instance().set(ZandorSettings::OutputDir, folder);
        // The ampersand shows that the folder is escaped on writing, as "a&amp;b", and unescaped
        // on loading.
        settings.set(ZandorSettings::DataDir, "a&b");
        settings.set(ZandorSettings::OutputDir, folder);
        settings.setBool(ZandorSettings::GroupRuns, true);
        settings.set(ZandorSettings::NumMainSites, "2");
        // The default list is emptied first, so the juvenile sites come only from these three
        // entries. The file then lists mc and jd: a site name is written as its code, and an entry
        // that names no site is left out.
        settings.remove(ZandorSettings::HistField);
        settings.add(ZandorSettings::HistField, "mc");
        settings.add(ZandorSettings::HistField, "John Day Dam"); // written by its code
        settings.add(ZandorSettings::HistField, "nowhere");      // names no site
        settings.remove(ZandorSettings::AdultField);
        settings.add(ZandorSettings::AdultField, "bo");
        settings.set(ZandorSettings::OutputFormat, "DRAVO2");
        settings.setBool(ZandorSettings::SiteRel, false);
        // With the capture-history, errors and travel-time files on and the detection-date and
        // sequence files off, the output block lists capthists, errors and traveltimes, in that
        // order.
        settings.setBool(ZandorSettings::DravoFileSwitch, true);
        settings.setBool(ZandorSettings::ErrorsFileSwitch, true);
        settings.setBool(ZandorSettings::DdFileSwitch, false);
        settings.setBool(ZandorSettings::TtFileSwitch, true);
        settings.setBool(ZandorSettings::SequenceFileSwitch, false);

        // Two runs share one tag file. The name "R&D" checks escaping, and "none" for recap and
        // mortality is written as plain text.
        runs = {{"R&D", "shared.tag", "rd.obs", "none", "none", "", ""},
                {"fall", "shared.tag", "fall.obs", "fall.rcp", "fall.mrt", "", ""}};
    }
    void TearDown() override { SitesConfig::instance().clear(); }

    // The pass of that name over those runs, as the worker reads it.
    PassSettings passOf(const std::string& name, const std::vector<RunRecord>& passRuns) const {
        // The pass comes from the fixture's own store, stamped with programVersion, which the
        // version element must then echo.
        return readPassSettings(settings, name, passRuns, programVersion);
    }

    zandor_test::SettingsGuard savedSettings;
    // Passes are read from this store, not from the program's instance; only the output folder is
    // also set on the instance.
    ZandorSettings settings = zandor_test::defaultSettings();
    std::string folder;
    std::vector<RunRecord> runs;
};
} // namespace

TEST_F(RunInfoDocumentTest, FileText) {
    // The attribute combined follows GroupRuns, and siteRel follows SiteRel. After the closing
    // tag's line feed comes exactly one NUL byte.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                                 "<zandor_run_info>\n"
                                 "<version>" +
                                 std::string(programVersion) +
                                 "</version>\n"
                                 "<prefix>composite</prefix>\n"
                                 "<datadir>a&amp;b</datadir>\n"
                                 "<outdir>" +
                                 folder +
                                 "</outdir>\n"
                                 "<runs combined=\"true\"><run>\n"
                                 "<name>R&amp;D</name>\n"
                                 "<obs>rd.obs</obs>\n"
                                 "<tag>shared.tag</tag>\n"
                                 "<recap>none</recap>\n"
                                 "<mort>none</mort>\n"
                                 "</run>\n"
                                 "<run>\n"
                                 "<name>fall</name>\n"
                                 "<obs>fall.obs</obs>\n"
                                 "<tag>shared.tag</tag>\n"
                                 "<recap>fall.rcp</recap>\n"
                                 "<mort>fall.mrt</mort>\n"
                                 "</run>\n"
                                 "</runs>\n"
                                 "<numMainSites>2</numMainSites>\n"
                                 "<juvenileSite>mc</juvenileSite>\n"
                                 "<juvenileSite>jd</juvenileSite>\n"
                                 "<adultSite>bo</adultSite>\n"
                                 "<outputFormat>DRAVO2</outputFormat>\n"
                                 "<siteRel>false</siteRel>\n"
                                 "<output>\n"
                                 "<type>capthists</type>\n"
                                 "<type>errors</type>\n"
                                 "<type>traveltimes</type>\n"
                                 "</output>\n"
                                 "</zandor_run_info>\n" +
                                 std::string(1, '\0');
    EXPECT_EQ(makeRunInfoXml(passOf("composite", runs)), expected);
}

TEST_F(RunInfoDocumentTest, WriteAndReadBack) {
    // runInfoPath builds "<output folder>/<name>.cfg" from the program's settings, which is why
    // SetUp set OutputDir on the instance too.
    EXPECT_EQ(runInfoPath("composite"), folder + "/composite.cfg");
    const PassSettings pass = passOf("composite", runs);
    EXPECT_EQ(pass.runInfo.path(pass.name), folder + "/composite.cfg");
    const std::string text = makeRunInfoXml(pass);
    // The text is written byte for byte, its final NUL included.
    ASSERT_TRUE(RunInfoDocument::writeFile(pass.runInfo.path(pass.name), text));
    const std::string written = fileBytes(folder + "/composite.cfg");
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(written.back(), '\0'); // the NUL ends the file, with no line feed after it
    EXPECT_EQ(written, text);

    // load replaces whatever the singleton held before.
    RunInfoDocument& document = RunInfoDocument::instance();
    ASSERT_TRUE(document.load("composite"));
    EXPECT_EQ(document.elementText("version"), programVersion);
    EXPECT_EQ(document.elementText("prefix"), "composite");
    EXPECT_EQ(document.elementText("nothing"), "");
    // The escaped "a&amp;b" reads back as "a&b".
    EXPECT_EQ(document.dataDir(), "a&b");
    EXPECT_EQ(document.outDir(), folder);
    EXPECT_TRUE(document.isCombined());
    EXPECT_FALSE(document.siteRel());
    EXPECT_EQ(document.numMainSites(), 2);
    EXPECT_EQ(document.outputFormat(), "DRAVO2");
    EXPECT_EQ(document.runNames(), (Texts{"R&D", "fall"}));
    EXPECT_EQ(document.tagFiles(), (Texts{"shared.tag"})); // shared: listed once
    EXPECT_EQ(document.obsFiles(), (Texts{"rd.obs", "fall.obs"}));
    // Unlike the tag files, the recapture and mortality lists keep one entry per run, "none"
    // included.
    EXPECT_EQ(document.recapFiles(), (Texts{"none", "fall.rcp"}));
    EXPECT_EQ(document.mortFiles(), (Texts{"none", "fall.mrt"}));
    EXPECT_EQ(document.juvenileSites(), (Texts{"mc", "jd"}));
    EXPECT_EQ(document.adultSites(), (Texts{"bo"}));
    // allSites gives the juvenile sites first, then the adult ones.
    EXPECT_EQ(document.allSites(), (Texts{"mc", "jd", "bo"}));

    // runs() gives each run the document's data and output folders, so the expected records are
    // the fixture runs with those two fields filled.
    std::vector<RunRecord> expected = runs;
    for (RunRecord& run : expected) {
        run.dataDir = "a&b";
        run.outDir = folder;
    }
    EXPECT_EQ(document.runs(), expected);
}

TEST_F(RunInfoDocumentTest, OneRunWithoutCombinedRunsAndWithTheReleaseSite) {
    // A pass of one run with GroupRuns and SiteRel switched the other way, so both flags are
    // checked as false and as true.
    settings.setBool(ZandorSettings::GroupRuns, false);
    settings.setBool(ZandorSettings::SiteRel, true);
    settings.set(ZandorSettings::DataDir, "x&lt;y"); // a folder whose name holds "&lt;"
    const std::string path = folder + "/fall.cfg";
    ASSERT_TRUE(RunInfoDocument::writeFile(path, makeRunInfoXml(passOf("fall", {runs[1]}))));

    RunInfoDocument& document = RunInfoDocument::instance();
    ASSERT_TRUE(document.load("fall"));
    EXPECT_FALSE(document.isCombined());
    EXPECT_TRUE(document.siteRel());
    // "x&lt;y" is written as "x&amp;lt;y". Unescaping replaces "&amp;" first, giving "x&lt;y", and
    // then "&lt;", so the folder reads back as "x<y".
    EXPECT_EQ(document.dataDir(), "x<y");
    EXPECT_EQ(document.runNames(), (Texts{"fall"}));

    // Rewritten with GroupRuns on, the same one-run pass must now read as combined.
    settings.setBool(ZandorSettings::GroupRuns, true);
    ASSERT_TRUE(RunInfoDocument::writeFile(path, makeRunInfoXml(passOf("fall", {runs[1]}))));
    ASSERT_TRUE(document.load("fall"));
    EXPECT_TRUE(document.isCombined()); // the setting, also for a pass of one run
}

TEST_F(RunInfoDocumentTest, DocumentsThatAreNotRunInfo) {
    RunInfoDocument& document = RunInfoDocument::instance();
    // parse takes the text directly, without a file.
    ASSERT_TRUE(document.parse(makeRunInfoXml(passOf("composite", runs))));

    // Whatever follows the NUL is not part of the document.
    EXPECT_TRUE(
        document.parse(std::string("<zandor_run_info><prefix>p</prefix></zandor_run_info>") + '\0' +
                       "<trailing>"));
    EXPECT_EQ(document.elementText("prefix"), "p");

    // A root element with another name, an unclosed document and empty text are each refused.
    EXPECT_FALSE(document.parse("<zandor><prefix>p</prefix></zandor>"));
    EXPECT_FALSE(document.parse("<zandor_run_info><prefix>"));
    EXPECT_FALSE(document.parse(""));
    // A failed parse leaves nothing of the earlier document.
    EXPECT_EQ(document.elementText("prefix"), "");
    EXPECT_TRUE(document.runs().empty());
    EXPECT_FALSE(document.isCombined());
    EXPECT_EQ(document.numMainSites(), 0);

    // A pass without a file reads as empty text, and loading it fails.
    EXPECT_EQ(RunInfoDocument::readFile("missing"), "");
    EXPECT_FALSE(document.load("missing"));

    // A file written on Windows: line ends CR LF.
    std::ofstream(folder + "/crlf.cfg", std::ios::binary)
        << "<?xml version=\"1.0\"?>\r\n<zandor_run_info>\r\n<prefix>crlf</prefix>\r\n"
           "</zandor_run_info>\r\n";
    // readFile removes each CR LF line end and joins the lines, so the document parses as one
    // line.
    EXPECT_EQ(RunInfoDocument::readFile("crlf"),
              "<?xml version=\"1.0\"?><zandor_run_info><prefix>crlf</prefix></zandor_run_info>");
    EXPECT_TRUE(document.load("crlf"));
}

TEST_F(RunInfoDocumentTest, EscapingAndUnescaping) {
    // Each of the five special characters becomes its entity.
    EXPECT_EQ(escapeXml("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d&apos;");
    // An ampersand is always escaped, even one that already starts an entity.
    EXPECT_EQ(escapeXml("&lt;"), "&amp;lt;");
    EXPECT_EQ(unescapeXml("a&amp;b&lt;c&gt;&quot;d&apos;"), "a&b<c>\"d'");
    EXPECT_EQ(unescapeXml("&amp;lt;"), "<"); // "&amp;" first, as the reader needs
}

TEST_F(RunInfoDocumentTest, AFileThatCannotBeWrittenIsReported) {
    RecordingSink sink;
    // The folder "missing" does not exist, so opening fails; writeFile returns false and gives the
    // sink exactly one Error message quoting the full path.
    EXPECT_FALSE(RunInfoDocument::writeFile(folder + "/missing/composite.cfg", "text", &sink));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].first,
              "Unable to open output file \"" + folder + "/missing/composite.cfg\".");
    EXPECT_EQ(sink.messages[0].second, ZDOutputMaker::Error);
}
