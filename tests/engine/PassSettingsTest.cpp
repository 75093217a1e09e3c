// The pass value as the worker reads it from the run settings: files and switches, layout,
// history sites, cut-offs and the passes of a job.
#include "EngineTestSupport.h"

#include "config/DateTime.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"
#include "engine/PassSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using Z = ZandorSettings;

class PassSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The site fixture fills the SitesConfig singleton, and TearDown clears it so that no test
        // sees the sites of another.
        ASSERT_TRUE(zandor_test::loadSitesFixture("run/sites_config.txt"));
        settings.set(Z::OutputDir, "out");
        settings.set(Z::DataDir, "in");
    }
    void TearDown() override { SitesConfig::instance().clear(); }

    // Each read builds the pass named "P" from the current settings, the one run below and the
    // version "9.9".
    PassSettings read() const { return readPassSettings(settings, "P", runs, "9.9"); }

    ZandorSettings settings = zandor_test::defaultSettings();
    std::vector<RunRecord> runs = {{"R", "r.tag", "r.obs", "none", "none", "", ""}};
};
} // namespace

TEST_F(PassSettingsTest, FilesAndSwitchesOfTheOutputs) {
    PassSettings pass = read();
    EXPECT_EQ(pass.name, "P");
    EXPECT_EQ(pass.runs, runs);
    EXPECT_EQ(pass.version, "9.9");
    // Data files are found under DataDir, "in".
    EXPECT_EQ(pass.dataPath("r.tag"), "in/r.tag");
    EXPECT_EQ(pass.folderComment(),
              "# Data Folder:\n#     in\n#\n# Output Folder:\n#     out\n#\n");

    struct Case {
        const OutputTarget& target;
        std::string path;
        bool enabled; // at the defaults
    };
    // Each path is the output folder, then the pass name, then the target's ending; at the
    // defaults only travel times and sequences are off.
    const Case cases[] = {
        {pass.captureHistories, "out/P.ch", true}, {pass.rowFile, "out/P_tmp.txt", true},
        {pass.runInfo, "out/P.cfg", true},         {pass.errors, "out/P.err", true},
        {pass.detectionDates, "out/P.dd", true},   {pass.travelTimes, "out/P.tt", false},
        {pass.sequences, "out/P.seq", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.target.path("P"), c.path);
        EXPECT_EQ(c.target.enabled, c.enabled) << c.path;
    }

    // The switches of the run settings; the row file and the run-info file have none.
    for (int key : {Z::DravoFileSwitch, Z::ErrorsFileSwitch, Z::DdFileSwitch, Z::TtFileSwitch,
                    Z::SequenceFileSwitch})
        settings.setBool(key, false);
    // Only the five switched targets turn off; the row file and the run-info file stay on.
    pass = read();
    for (const OutputTarget* target : {&pass.captureHistories, &pass.errors, &pass.detectionDates,
                                       &pass.travelTimes, &pass.sequences})
        EXPECT_FALSE(target->enabled) << target->ending;
    EXPECT_TRUE(pass.rowFile.enabled);
    EXPECT_TRUE(pass.runInfo.enabled);

    // The errors file needs errorsCheck as well; the run-info file names it by its switch.
    settings.setBool(Z::ErrorsFileSwitch, true);
    // With ErrorsCheck gone the errors file stays off even with its switch on, while
    // errorsFileSwitch still reports the switch.
    settings.remove(Z::ErrorsCheck);
    pass = read();
    EXPECT_FALSE(pass.errors.enabled);
    EXPECT_TRUE(pass.errorsFileSwitch);
}

TEST_F(PassSettingsTest, LayoutAndHistorySites) {
    struct Case {
        std::string format;
        bool lengthCov;
        bool tallen;
        bool withCovariates;
    };
    // TALLEN sets tallen and never has covariates; the DRAVO layouts have covariates only when the
    // length-covariate switch is on.
    const Case cases[] = {{"DRAVO2", true, false, true},
                          {"DRAVO1", true, false, true},
                          {"TALLEN", true, true, false},
                          {"DRAVO2", false, false, false}};
    for (const Case& c : cases) {
        settings.set(Z::OutputFormat, c.format);
        settings.setBool(Z::LengthCovSwitch, c.lengthCov);
        const PassSettings pass = read();
        EXPECT_EQ(pass.outputFormat, c.format);
        EXPECT_EQ(pass.tallen, c.tallen) << c.format;
        EXPECT_EQ(pass.withCovariates, c.withCovariates) << c.format << " " << c.lengthCov;
    }

    // Sites by code or name, in list order; a value that names no site is left out.
    zandor_test::setSettingsList(settings, Z::HistField, {"Middle Dam", "aa", "nowhere"});
    zandor_test::setSettingsList(settings, Z::AdultField, {"dd"});
    // A negative count is kept as it is.
    settings.set(Z::NumMainSites, "-1");
    settings.setBool(Z::SiteRel, true);
    const PassSettings pass = read();
    EXPECT_EQ(pass.juvenileSites, (std::vector<std::string>{"bb", "aa"}));
    EXPECT_EQ(pass.adultSites, std::vector<std::string>{"dd"});
    EXPECT_EQ(pass.numMainSites, -1);
    EXPECT_TRUE(pass.siteRel);
}

TEST_F(PassSettingsTest, CutoffsOnlyInAdultMode) {
    struct Case {
        const char* label;
        bool adultMode, juvenileSwitch, yearSwitch, steelhead, resSwitch;
        std::string juvenileDate, year, resDate;
        int migrationYear;
        double juvenileCutoff;
        bool cutoffCheck;
        double residualCutoff;
    };
    // DateTime reads both the dashed and the compact date form.
    const double july2012 = DateTime("2012-07-01").value();
    const double aug2010 = DateTime("20100801").value();
    // In adult mode a set juvenile cut-off date wins over the migration year. An empty date falls
    // back to the year, but only a four-character year with its switch on counts. The steelhead
    // case also turns on the residual check at 1 July of the following year, and the last case
    // shows the residualization date taking effect outside adult mode.
    const Case cases[] = {
        {"juvenile mode: none", false, true, true, false, false, "20100801", "2011", "", -1, -1,
         false, 0},
        {"juvenile cut-off first", true, true, true, false, false, "20100801", "2011", "", -1,
         aug2010, false, 0},
        {"empty date: the migration year", true, true, true, false, false, "", "2011", "", 2011, -1,
         false, 0},
        {"year of other than four characters", true, false, true, false, false, "", "11", "", -1,
         -1, false, 0},
        {"year of five characters", true, false, true, false, false, "", "20110", "", -1, -1, false,
         0},
        {"year switched off", true, false, false, false, false, "", "2011", "", -1, -1, false, 0},
        {"steelhead: 1 July after the migration year", true, false, true, true, false, "", "2011",
         "", 2011, -1, true, july2012},
        {"residualization date", false, false, false, false, true, "", "", "20120701", -1, -1, true,
         july2012},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        settings.setBool(Z::AdultModeSwitch, c.adultMode);
        settings.setBool(Z::JuvenileCutoffSwitch, c.juvenileSwitch);
        settings.setBool(Z::MigrationYearSwitch, c.yearSwitch);
        settings.setBool(Z::UseSteelheadYear, c.steelhead);
        settings.setBool(Z::ResCutoffSwitch, c.resSwitch);
        settings.set(Z::JuvenileCutoffDate, c.juvenileDate);
        settings.set(Z::MigrationYear, c.year);
        settings.set(Z::ResCutoffDate, c.resDate);
        const PassSettings pass = read();
        EXPECT_EQ(pass.cutoffs.migrationYear, c.migrationYear);
        EXPECT_EQ(pass.cutoffs.juvenileCutoff, c.juvenileCutoff);
        EXPECT_EQ(pass.cutoffs.useSteelheadYear, c.steelhead);
        EXPECT_EQ(pass.cutoffCheck, c.cutoffCheck);
        // The residual cut-off is compared only where the check is expected on.
        if (c.cutoffCheck) {
            EXPECT_EQ(pass.residualCutoff, c.residualCutoff);
        }
    }
}

// Each switch of the screening and of the run data comes from its own key: one key on and the
// others off turns on its switch alone. (unknownSwitch is a fixed "0": no store turns it on.)
TEST_F(PassSettingsTest, EachSwitchFromItsOwnKey) {
    struct Switch {
        int key;
        // A pointer to a bool member of PassSettings, so one table both sets keys and reads the
        // matching fields.
        bool PassSettings::*member; // null: the key turns on no switch of the pass
    };
    const Switch switches[] = {
        {Z::AdultModeSwitch, &PassSettings::adultMode},
        {Z::RemoveResidualizers, &PassSettings::removeResidualizers},
        {Z::ResCutoffSwitch, &PassSettings::cutoffCheck},
        {Z::RemovalTrumpsSwitch, &PassSettings::removalTrumps},
        {Z::SingleCoilSwitch, &PassSettings::singleCoil},
        {Z::AnyRouteSwitch, &PassSettings::anyRoute},
        {Z::NullCovariateSwitch, &PassSettings::nullCovariate},
        {Z::ZeroCovariateSwitch, &PassSettings::zeroCovariate},
        {Z::ReleaseDataCheck, &PassSettings::releaseDataCheck},
        {Z::RemoveJacks, &PassSettings::removeJacks},
        {Z::SampTransSwitch, &PassSettings::sampTrans},
        {Z::SiteRel, &PassSettings::siteRel},
        {Z::IgnoreReRecap, &PassSettings::ignoreReRecap},
        {Z::TagCheck, &PassSettings::tagCheck},
        {Z::AltRelDate, &PassSettings::altRelDate},
        // The other buttons of the route and merge pairs: the engine reads only the first.
        {Z::LastRouteSwitch, nullptr},
        {Z::LastOutcomeSwitch, nullptr},
    };
    // UseSteelheadYear is cleared because, as the cut-off test shows, it can turn on cutoffCheck
    // by itself.
    settings.setBool(Z::UseSteelheadYear, false);
    for (const Switch& s : switches)
        settings.setBool(s.key, false);
    for (const Switch& on : switches) {
        SCOPED_TRACE(settings.keyName(on.key));
        settings.setBool(on.key, true);
        const PassSettings pass = read();
        for (const Switch& s : switches) {
            // For a key with a null member, on.member is null and never equals a field's pointer,
            // so every switch must read false.
            if (s.member) {
                EXPECT_EQ(pass.*s.member, s.member == on.member) << settings.keyName(s.key);
            }
        }
        // Restores the key so that exactly one key is on in each round.
        settings.setBool(on.key, false);
    }
}

TEST_F(PassSettingsTest, TheJobsPassesShareTheSettings) {
    settings.setBool(Z::Warnings, true);
    settings.setBool(Z::GroupRuns, false);
    zandor_test::setSettingsList(
        settings, Z::RunsTable,
        {"R1", "a.tag", "a.obs", "none", "none", "R2", "b.tag", "b.obs", "none", "none"});
    RunJob job = readRunJob(settings, "9.9");
    EXPECT_TRUE(job.warnings);
    EXPECT_FALSE(job.combined);
    EXPECT_EQ(job.dataDir, "in");
    ASSERT_EQ(job.runs.size(), 2u);
    ASSERT_EQ(job.passes.size(), 2u);
    // Without grouping, each run becomes a pass named after it, carrying only that run and the
    // shared output folder and version.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(job.passes[i].name, job.runs[i].name);
        EXPECT_EQ(job.passes[i].runs, std::vector<RunRecord>{job.runs[i]});
        EXPECT_EQ(job.passes[i].outputDir, "out");
        EXPECT_EQ(job.passes[i].version, "9.9");
    }

    // With grouping, all runs go into one pass named "composite" with groupRuns set.
    settings.setBool(Z::GroupRuns, true);
    job = readRunJob(settings, "9.9");
    EXPECT_TRUE(job.combined);
    ASSERT_EQ(job.passes.size(), 1u);
    EXPECT_EQ(job.passes[0].name, "composite");
    EXPECT_EQ(job.passes[0].runs, job.runs);
    EXPECT_TRUE(job.passes[0].groupRuns);
}
