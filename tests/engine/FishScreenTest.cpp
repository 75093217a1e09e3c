// The screening of one fish: every switch and setting of the pass that changes a flag or a
// code, each both ways on a small history that its rule acts on.
#include "EngineTestSupport.h"

#include "config/DateTime.h"
#include "config/EventType.h"
#include "config/Site.h"
#include "config/SitesConfig.h"
#include "config/Stage.h"
#include "engine/FishHistory.h"
#include "engine/FishScreen.h"
#include "engine/HistoryCodeTable.h"
#include "engine/ZDErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {
using namespace EventType;
constexpr int J = Stage::Juvenile;
constexpr int A = Stage::Adult;
constexpr int Unk = Stage::Unknown;

double at(int year, int month, int day, int hour = 12) {
    return julianDateTime(year, month, day, hour, 0, 0);
}

// A detection as the interrogation file gives it: the detector's stage and type.
struct Detection {
    const char* site;
    int stage;
    int type;
    double time;
};

struct ScreenCase {
    const char* label;
    std::function<void(PassSettings&)> set; // the switch or setting in one position
    std::vector<Detection> detections;
    std::vector<int> flags; // the flags the fish gets
    const char* row;        // its capture-history codes; "" for a fish with flags
    std::vector<std::string> covariates = {};
    double release = at(2011, 4, 1);
};

// The pass in adult mode with migration year 2011, over adult sites as well.
void adult(PassSettings& pass) {
    pass.adultMode = true;
    pass.cutoffs.migrationYear = 2011;
    pass.adultSites = {"bo", "mca", "gra"};
}

class FishScreenTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zandor_test::loadSitesFixture("histories/sites.txt")); }
    void TearDown() override {
        HistoryCodeTable& codes = HistoryCodeTable::instance();
        codes.setAdultCoding(false);
        codes.setCode(EventType::U, "");
        SitesConfig::instance().clear();
    }

    // The default pass over the juvenile sites mc, jd, bv, tw, a column each; mc is a
    // transport site.
    static PassSettings basePass() {
        PassSettings pass = zandor_test::defaultPass("out");
        pass.juvenileSites = {"mc", "jd", "bv", "tw"};
        pass.numMainSites = -1;
        pass.transSites = {"mc"};
        return pass;
    }

    // Screens the case's fish as the run processor does: its detections added through the
    // screen's types, then the screen. The flags set, and the row of a fish without flags.
    static void screen(const ScreenCase& c, std::vector<int>& flags, std::string& row) {
        PassSettings pass = basePass();
        c.set(pass);
        const FishScreen screen(pass);
        FishHistory history(pass.cutoffs);
        history.setTagId("3D9.1BF1234567");
        history.releaseDate = c.release;
        history.covariates = c.covariates;
        history.withCovariates = !c.covariates.empty();
        for (const Detection& d : c.detections) {
            const Site* site = zandor_test::siteOrReleaseSite(d.site);
            ASSERT_TRUE(site) << d.site;
            const bool transport = std::find(pass.transSites.begin(), pass.transSites.end(),
                                             site->code) != pass.transSites.end();
            history.addDetection(site, d.stage, screen.detectionType(d.type, transport), d.time,
                                 d.time, 1);
        }
        ZDErrors errors;
        errors.reset(history.tagId);
        const bool passed = screen.screen(history, errors);
        EXPECT_EQ(passed, errors.none());
        flags.clear();
        for (int code = 0; code < ZDErrors::NumCodes; ++code)
            if (errors.test(code))
                flags.push_back(code);
        row = passed ? history.historyLine(screen.sites()) : std::string();
    }
};

using Detections = std::vector<Detection>;

// The histories the rules act on. The juvenile part starts at mc in May 2011.
const Detections twoDams = {{"mc", J, R, at(2011, 5, 1)}, {"bv", J, R, at(2011, 5, 5)}};
// An adult in the migration year itself: no ocean year, a minijack.
const Detections minijack = {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2011, 9, 1)}};
// A juvenile in the year after the migration year.
const Detections residualizer = {{"mc", J, R, at(2011, 5, 1)}, {"bv", J, R, at(2012, 5, 5)}};
// R, S, R at one dam: merged by river km the S stands, merged by site the last R.
const Detections sampledBetween = {{"mc", J, R, at(2011, 5, 1)},
                                   {"mc", J, S, at(2011, 5, 2)},
                                   {"mc", J, R, at(2011, 5, 3)},
                                   {"bv", J, R, at(2011, 5, 5)}};
// An adult that fell back over a dam before its last ascent.
const Detections fellBack = {{"mc", J, R, at(2011, 5, 1)},   {"bo", A, R, at(2012, 6, 1)},
                             {"mca", A, R, at(2012, 6, 5)},  {"bo", A, R, at(2012, 6, 10)},
                             {"mca", A, R, at(2012, 6, 15)}, {"gra", A, R, at(2012, 6, 20)}};
// Released at the first dam and sampled there, not returned to the river.
const Detections notReturned = {{"mc", J, S, at(2011, 5, 1)}, {"bv", J, R, at(2011, 5, 5)}};
const Detections sampledAtTransport = {{"mc", J, S, at(2011, 5, 1)}};
const Detections adultAfterOneYear = {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2012, 6, 1)}};
const Detections adultAfterTwoYears = {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2013, 6, 1)}};
const Detections unknownAtJd = {{"jd", J, U, at(2011, 5, 1)}};
// The last hour before the residualization cut-off, 1 July after the migration year.
const Detections beforeCutoff = {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2012, 6, 30, 23)}};
const Detections ofNoKnownStage = {{"mc", J, R, at(2011, 5, 1)}, {"bo", Unk, R, at(2012, 6, 1)}};
const Detections unknownStageInSeptember = {{"mc", Unk, R, at(2011, 9, 1)}};
// With the steelhead year an adult seen before July has one ocean year less.
const Detections adultInJune = {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2012, 6, 15)}};
const Detections singleHits = {
    {"mc", J, R, at(2011, 5, 1)}, {"mc", J, R, at(2011, 5, 1, 13)}, {"bv", J, R, at(2011, 5, 5)}};

TEST_F(FishScreenTest, EverySwitchBothWays) {
    using P = PassSettings;
    const double cutoff = at(2012, 7, 1, 0);
    const std::vector<ScreenCase> cases = {
        {"the default pass", [](P&) {}, twoDams, {}, " 1 0 1 0"},

        {"removeJacks on", [](P& p) { adult(p); }, minijack, {ZDErrors::Minijack}, ""},
        {"removeJacks off",
         [](P& p) {
             adult(p);
             p.removeJacks = false;
         },
         minijack,
         {},
         " 1 0 0 0 1 0 0"},

        {"removeResidualizers on",
         [](P& p) { adult(p); },
         residualizer,
         {ZDErrors::JuvenileAfterMigrationYear},
         ""},
        {"removeResidualizers off",
         [](P& p) {
             adult(p);
             p.removeResidualizers = false;
         },
         residualizer,
         {},
         " 1 0 1 0 0 0 0"},

        {"removalTrumpsSwitch on", [](P&) {}, sampledBetween, {}, " 2 0 0 0"},
        {"removalTrumpsSwitch off",
         [](P& p) { p.removalTrumps = false; },
         sampledBetween,
         {},
         " 1 0 1 0"},

        // Kept whole, the adult part goes downstream and is out of sequence; the last ascent
        // alone is in order.
        {"anyRouteSwitch on",
         [](P& p) {
             adult(p);
             p.anyRoute = true;
         },
         fellBack,
         {ZDErrors::OutOfSequence},
         ""},
        {"anyRouteSwitch off", [](P& p) { adult(p); }, fellBack, {}, " 1 0 0 0 1 1 1"},

        {"siteRel on",
         [](P& p) { p.siteRel = true; },
         notReturned,
         {ZDErrors::NotReturnedToRiver},
         ""},
        {"siteRel off", [](P&) {}, notReturned, {}, " 2 0 0 0"},
        {"siteRel on, returned to the river: the first site is no column",
         [](P& p) { p.siteRel = true; },
         twoDams,
         {},
         " 0 1 0"},

        {"releaseDataCheck on",
         [](P& p) { p.releaseDataCheck = true; },
         twoDams,
         {ZDErrors::NoReleaseData},
         "",
         {},
         -1},
        {"releaseDataCheck off", [](P&) {}, twoDams, {}, " 1 0 1 0", {}, -1},

        {"nullCovariateSwitch on",
         [](P& p) { p.nullCovariate = true; },
         twoDams,
         {ZDErrors::ZeroOrNullCovariate},
         "",
         {""}},
        {"nullCovariateSwitch off", [](P&) {}, twoDams, {}, " 1 0 1 0 NA", {""}},
        {"zeroCovariateSwitch on",
         [](P& p) { p.zeroCovariate = true; },
         twoDams,
         {ZDErrors::ZeroOrNullCovariate},
         "",
         {"00"}},
        {"zeroCovariateSwitch off", [](P&) {}, twoDams, {}, " 1 0 1 0 00", {"00"}},

        // A sample at a transport site: under "TALLEN" a transport is written "3".
        {"sampTransSwitch on",
         [](P& p) {
             p.tallen = true;
             p.sampTrans = true;
         },
         sampledAtTransport,
         {},
         " 3 0 0 0"},
        {"sampTransSwitch off", [](P& p) { p.tallen = true; }, sampledAtTransport, {}, " 2 0 0 0"},
        {"a transport away from a transport site is unknown",
         [](P& p) { p.tallen = true; },
         {{"jd", J, T, at(2011, 5, 1)}},
         {},
         " 0 2 0 0"},

        // Adult columns by ocean years: two years at sea are "B".
        {"TALLEN",
         [](P& p) {
             adult(p);
             p.tallen = true;
         },
         adultAfterTwoYears,
         {},
         " 1 0 0 0 B 0 0"},
        {"not TALLEN", [](P& p) { adult(p); }, adultAfterTwoYears, {}, " 1 0 0 0 1 0 0"},
        {"unknownSwitch on", [](P& p) { p.unknownSwitch = true; }, unknownAtJd, {}, " 0 U 0 0"},
        {"unknownSwitch off", [](P&) {}, unknownAtJd, {}, " 0 2 0 0"},

        // Adult mode keeps an adult detection adult; without it every stage is juvenile.
        {"adult mode on", [](P& p) { adult(p); }, adultAfterOneYear, {}, " 1 0 0 0 1 0 0"},
        {"adult mode off",
         [](P& p) {
             adult(p);
             p.adultMode = false;
         },
         adultAfterOneYear,
         {},
         " 1 0 1 0 0 0 0"},
        // Outside adult mode neither the residualizer nor the cut-off check is made, whatever
        // the pass holds for them.
        {"adult mode off: no flag 0 or 8",
         [cutoff](P& p) {
             adult(p);
             p.adultMode = false;
             p.cutoffCheck = true;
             p.residualCutoff = cutoff;
         },
         residualizer,
         {},
         " 1 0 1 0 0 0 0"},

        {"cut-off check on, before the cut-off",
         [cutoff](P& p) {
             adult(p);
             p.cutoffCheck = true;
             p.residualCutoff = cutoff;
         },
         beforeCutoff,
         {ZDErrors::BeforeResidualizationCutoff},
         ""},
        {"cut-off check on, at the cut-off",
         [cutoff](P& p) {
             adult(p);
             p.cutoffCheck = true;
             p.residualCutoff = cutoff;
         },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, cutoff}},
         {},
         " 1 0 0 0 1 0 0"},
        {"cut-off check off",
         [cutoff](P& p) {
             adult(p);
             p.residualCutoff = cutoff;
         },
         beforeCutoff,
         {},
         " 1 0 0 0 1 0 0"},

        // A detection of no known stage takes one from the cut-offs, else stays unknown.
        {"migration year: after it an unknown stage is adult",
         [](P& p) { adult(p); },
         ofNoKnownStage,
         {},
         " 1 0 0 0 1 0 0"},
        {"no migration year: the stage stays unknown",
         [](P& p) {
             adult(p);
             p.cutoffs.migrationYear = -1;
         },
         ofNoKnownStage,
         {ZDErrors::StageUnknown},
         ""},
        {"juvenile cut-off after the detection: juvenile",
         [](P& p) {
             adult(p);
             p.cutoffs.migrationYear = -1;
             p.cutoffs.juvenileCutoff = at(2011, 10, 1);
         },
         unknownStageInSeptember,
         {},
         " 1 0 0 0 0 0 0"},
        {"juvenile cut-off before the detection: an adult of no ocean year",
         [](P& p) {
             adult(p);
             p.cutoffs.migrationYear = -1;
             p.cutoffs.juvenileCutoff = at(2011, 8, 1);
         },
         unknownStageInSeptember,
         {ZDErrors::Minijack},
         ""},
        {"useSteelheadYear on",
         [](P& p) {
             adult(p);
             p.cutoffs.useSteelheadYear = true;
         },
         adultInJune,
         {ZDErrors::Minijack},
         ""},
        {"useSteelheadYear off", [](P& p) { adult(p); }, adultInJune, {}, " 1 0 0 0 1 0 0"},

        // Single-coil detections are dropped unless the switch keeps them.
        {"singleCoilSwitch off", [](P& p) { p.singleCoil = false; }, singleHits, {}, " 1 0 0 0"},
        {"singleCoilSwitch on", [](P&) {}, singleHits, {}, " 1 0 1 0"},
    };
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<int> flags;
        std::string row;
        screen(c, flags, row);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(row, c.row);
    }
}
} // namespace
