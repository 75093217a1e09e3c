// Runs whose outcome a user must hear of, through the worker as the main window starts it:
// each case a small study in tests/data/outcomes/<case>/, which must end as finished with
// the message that says what happened, its capture histories as they should be and its
// input files untouched.
#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/ZDComputationThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using zandor_test::fileBytes;
using zandor_test::RecordingReceiver;

struct OutcomeCase {
    std::string study; // folder under tests/data/outcomes
    std::function<void(const std::string& outDir)> arrange;
    std::vector<std::string> messages; // among the events; @OUT@ and @DATA@ are the folders
    std::vector<std::string> rows;     // the capture histories, in file order
};

class RunOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {
protected:
    void TearDown() override { ZandorSettings::instance().setDefaults(true); }
};

std::string withFolders(std::string text, const std::string& outDir, const std::string& dataDir) {
    zandor_test::replaceAll(text, "@OUT@", outDir);
    zandor_test::replaceAll(text, "@DATA@", dataDir);
    return text;
}

} // namespace

TEST_P(RunOutcomeTest, FinishesAndSaysWhatHappened) {
    const OutcomeCase& c = GetParam();
    const std::string base = zandor_test::scratchPath("outcome_" + c.study);
    fs::remove_all(base);
    const std::string outDir = base + "/out";
    const std::string dataDir = base + "/data";
    fs::create_directories(outDir);
    fs::copy(zandor_test::dataPath("outcomes/" + c.study), dataDir);
    std::map<std::string, std::string> inputs;
    for (const auto& entry : fs::directory_iterator(dataDir))
        inputs[entry.path().string()] = fileBytes(entry.path().string());

    ASSERT_TRUE(zandor_test::loadSitesFixture("run/sites_config.txt"));
    zandor_test::setRunFixtureSettings(ZandorSettings::instance(), outDir, dataDir);
    const std::string recap = fs::exists(dataDir + "/run1.rcp") ? "run1.rcp" : "none";
    zandor_test::setSettingsList(ZandorSettings::RunsTable,
                                 {"R1", "run1.tag", "run1.obs", recap, "none"});
    if (c.arrange)
        c.arrange(outDir);

    RecordingReceiver receiver;
    ZDComputationThread worker(&receiver, "CaptHist");
    worker.setStatus(ComputationThread::StatusOk);
    worker.startComputation();
    ASSERT_TRUE(worker.wait());
    receiver.deliver();

    const std::vector<std::string> outline = receiver.outline();
    ASSERT_FALSE(outline.empty());
    EXPECT_EQ(outline.back(), "Finished");
    EXPECT_EQ(receiver.count(ComputationEvent::Canceled), 0);
    EXPECT_EQ(receiver.count(ComputationEvent::Error), 0);
    for (const std::string& message : c.messages) {
        const std::string expected = "Message:" + withFolders(message, outDir, dataDir);
        EXPECT_NE(std::find(outline.begin(), outline.end(), expected), outline.end()) << expected;
    }

    const std::vector<std::string> ch = zandor_test::fileLines(outDir + "/R1.ch");
    const auto first = std::find(ch.begin(), ch.end(), "captureHistories");
    ASSERT_NE(first, ch.end());
    EXPECT_EQ(std::vector<std::string>(first + 1, ch.end()), c.rows);
    EXPECT_TRUE(fs::is_regular_file(outDir + "/R1.cfg"));
    EXPECT_TRUE(fs::is_regular_file(outDir + "/R1.err"));
    for (const auto& [path, bytes] : inputs)
        EXPECT_EQ(fileBytes(path), bytes) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Studies, RunOutcomeTest,
    ::testing::Values(
        // Tag check off: a detected fish missing from the tagging file is processed, its
        // unknown covariates held by "NA", and counted; the run is not refused for it.
        OutcomeCase{"tagless_fish_with_covariates",
                    [](const std::string&) {
                        ZandorSettings& s = ZandorSettings::instance();
                        s.setBool(ZandorSettings::LengthCovSwitch, true);
                        s.setBool(ZandorSettings::TagCheck, false);
                    },
                    {"1 fish of group \"R1\" had no row in the tagging file; their covariates "
                     "are written as \"NA\"."},
                    {"3D9.1BF0000001 1 1 0 0 120", "3D9.1BF0000002 1 1 0 0 NA",
                     "3D9.1BF0000003 1 1 0 0 122"}},
        // Covariates beyond the header's are dropped, and said so with warnings off.
        OutcomeCase{"more_covariates_than_header",
                    [](const std::string&) {
                        ZandorSettings::instance().setBool(ZandorSettings::LengthCovSwitch, true);
                    },
                    {"Individual covariates beyond the 1 named in \"@OUT@/R1.ch\" were dropped "
                     "for 2 fish; the first tagging row with more is line 3 of "
                     "\"@DATA@/run1.tag\"."},
                    {"3D9.1BF0000001 1 1 0 0 120", "3D9.1BF0000002 1 1 0 0 121",
                     "3D9.1BF0000003 1 1 0 0 122"}},
        // A recapture row without a site is read, then skipped with the site it lacks.
        OutcomeCase{"recapture_without_site",
                    nullptr,
                    {"Error: Unable to find site information for \"\""},
                    {"3D9.1BF0000001 1 1 0 0", "3D9.1BF0000002 1 1 0 0"}}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.study; });
