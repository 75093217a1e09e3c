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

const std::vector<Detection> twoDams = {{"mc", J, R, at(2011, 5, 1)}, {"bv", J, R, at(2011, 5, 5)}};

TEST_F(FishScreenTest, EverySwitchBothWays) {
    using P = PassSettings;
    const std::vector<ScreenCase> cases = {
        {"the default pass", [](P&) {}, twoDams, {}, " 1 0 1 0"},

        // A minijack: an adult detection in the migration year, with no ocean year.
        {"removeJacks on",
         [](P& p) { adult(p); },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2011, 9, 1)}},
         {ZDErrors::Minijack},
         ""},
        {"removeJacks off",
         [](P& p) { adult(p); p.removeJacks = false; },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2011, 9, 1)}},
         {},
         " 1 0 0 0 1 0 0"},

        // A juvenile detection in the year after the migration year.
        {"removeResidualizers on",
         [](P& p) { adult(p); },
         {{"mc", J, R, at(2011, 5, 1)}, {"bv", J, R, at(2012, 5, 5)}},
         {ZDErrors::JuvenileAfterMigrationYear},
         ""},
        {"removeResidualizers off",
         [](P& p) { adult(p); p.removeResidualizers = false; },
         {{"mc", J, R, at(2011, 5, 1)}, {"bv", J, R, at(2012, 5, 5)}},
         {},
         " 1 0 1 0 0 0 0"},

        // R, S, R at one dam: merged by river km the S stands, merged by site the last R.
        {"removalTrumpsSwitch on",
         [](P&) {},
         {{"mc", J, R, at(2011, 5, 1)},
          {"mc", J, S, at(2011, 5, 2)},
          {"mc", J, R, at(2011, 5, 3)},
          {"bv", J, R, at(2011, 5, 5)}},
         {},
         " 2 0 0 0"},
        {"removalTrumpsSwitch off",
         [](P& p) { p.removalTrumps = false; },
         {{"mc", J, R, at(2011, 5, 1)},
          {"mc", J, S, at(2011, 5, 2)},
          {"mc", J, R, at(2011, 5, 3)},
          {"bv", J, R, at(2011, 5, 5)}},
         {},
         " 1 0 1 0"},

        // An adult that fell back over a dam before its last ascent: kept whole, the
        // history goes downstream and is out of sequence; only the last ascent is in order.
        {"anyRouteSwitch on",
         [](P& p) { adult(p); p.anyRoute = true; },
         {{"mc", J, R, at(2011, 5, 1)},
          {"bo", A, R, at(2012, 6, 1)},
          {"mca", A, R, at(2012, 6, 5)},
          {"bo", A, R, at(2012, 6, 10)},
          {"mca", A, R, at(2012, 6, 15)},
          {"gra", A, R, at(2012, 6, 20)}},
         {ZDErrors::OutOfSequence},
         ""},
        {"anyRouteSwitch off",
         [](P& p) { adult(p); },
         {{"mc", J, R, at(2011, 5, 1)},
          {"bo", A, R, at(2012, 6, 1)},
          {"mca", A, R, at(2012, 6, 5)},
          {"bo", A, R, at(2012, 6, 10)},
          {"mca", A, R, at(2012, 6, 15)},
          {"gra", A, R, at(2012, 6, 20)}},
         {},
         " 1 0 0 0 1 1 1"},

        // Released at the first dam and sampled there, not returned to the river.
        {"siteRel on",
         [](P& p) { p.siteRel = true; },
         {{"mc", J, S, at(2011, 5, 1)}, {"bv", J, R, at(2011, 5, 5)}},
         {ZDErrors::NotReturnedToRiver},
         ""},
        {"siteRel off",
         [](P&) {},
         {{"mc", J, S, at(2011, 5, 1)}, {"bv", J, R, at(2011, 5, 5)}},
         {},
         " 2 0 0 0"},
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
         [](P& p) { p.tallen = true; p.sampTrans = true; },
         {{"mc", J, S, at(2011, 5, 1)}},
         {},
         " 3 0 0 0"},
        {"sampTransSwitch off",
         [](P& p) { p.tallen = true; },
         {{"mc", J, S, at(2011, 5, 1)}},
         {},
         " 2 0 0 0"},
        {"a transport away from a transport site is unknown",
         [](P& p) { p.tallen = true; },
         {{"jd", J, T, at(2011, 5, 1)}},
         {},
         " 0 2 0 0"},

        // Adult columns by ocean years: two years at sea are "B".
        {"TALLEN",
         [](P& p) { adult(p); p.tallen = true; },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2013, 6, 1)}},
         {},
         " 1 0 0 0 B 0 0"},
        {"not TALLEN",
         [](P& p) { adult(p); },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2013, 6, 1)}},
         {},
         " 1 0 0 0 1 0 0"},
        {"unknownSwitch on",
         [](P& p) { p.unknownSwitch = true; },
         {{"jd", J, U, at(2011, 5, 1)}},
         {},
         " 0 U 0 0"},
        {"unknownSwitch off", [](P&) {}, {{"jd", J, U, at(2011, 5, 1)}}, {}, " 0 2 0 0"},

        // Adult mode keeps an adult detection adult; without it every stage is juvenile.
        {"adult mode on",
         [](P& p) { adult(p); },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2012, 6, 1)}},
         {},
         " 1 0 0 0 1 0 0"},
        {"adult mode off",
         [](P& p) { adult(p); p.adultMode = false; },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2012, 6, 1)}},
         {},
         " 1 0 1 0 0 0 0"},

        // The residualization cut-off, 1 July after the migration year.
        {"cut-off check on, before the cut-off",
         [](P& p) { adult(p); p.cutoffCheck = true; p.residualCutoff = at(2012, 7, 1, 0); },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2012, 6, 30, 23)}},
         {ZDErrors::BeforeResidualizationCutoff},
         ""},
        {"cut-off check on, at the cut-off",
         [](P& p) { adult(p); p.cutoffCheck = true; p.residualCutoff = at(2012, 7, 1, 0); },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2012, 7, 1, 0)}},
         {},
         " 1 0 0 0 1 0 0"},
        {"cut-off check off",
         [](P& p) { adult(p); p.residualCutoff = at(2012, 7, 1, 0); },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2012, 6, 30, 23)}},
         {},
         " 1 0 0 0 1 0 0"},

        // A detection of no known stage takes one from the cut-offs, else stays unknown.
        {"migration year: after it an unknown stage is adult",
         [](P& p) { adult(p); },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", Unk, R, at(2012, 6, 1)}},
         {},
         " 1 0 0 0 1 0 0"},
        {"no migration year: the stage stays unknown",
         [](P& p) { adult(p); p.cutoffs.migrationYear = -1; },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", Unk, R, at(2012, 6, 1)}},
         {ZDErrors::StageUnknown},
         ""},
        {"juvenile cut-off after the detection: juvenile",
         [](P& p) {
             adult(p); p.cutoffs.migrationYear = -1; p.cutoffs.juvenileCutoff = at(2011, 10, 1);
         },
         {{"mc", Unk, R, at(2011, 9, 1)}},
         {},
         " 1 0 0 0 0 0 0"},
        {"juvenile cut-off before the detection: an adult of no ocean year",
         [](P& p) {
             adult(p); p.cutoffs.migrationYear = -1; p.cutoffs.juvenileCutoff = at(2011, 8, 1);
         },
         {{"mc", Unk, R, at(2011, 9, 1)}},
         {ZDErrors::Minijack},
         ""},
        // With the steelhead year an adult seen before July has one ocean year less.
        {"useSteelheadYear on",
         [](P& p) { adult(p); p.cutoffs.useSteelheadYear = true; },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2012, 6, 15)}},
         {ZDErrors::Minijack},
         ""},
        {"useSteelheadYear off",
         [](P& p) { adult(p); },
         {{"mc", J, R, at(2011, 5, 1)}, {"bo", A, R, at(2012, 6, 15)}},
         {},
         " 1 0 0 0 1 0 0"},

        // Single-coil detections are dropped unless the switch keeps them.
        {"singleCoilSwitch off",
         [](P& p) { p.singleCoil = false; },
         {{"mc", J, R, at(2011, 5, 1)},
          {"mc", J, R, at(2011, 5, 1, 13)},
          {"bv", J, R, at(2011, 5, 5)}},
         {},
         " 1 0 0 0"},
        {"singleCoilSwitch on",
         [](P&) {},
         {{"mc", J, R, at(2011, 5, 1)},
          {"mc", J, R, at(2011, 5, 1, 13)},
          {"bv", J, R, at(2011, 5, 5)}},
         {},
         " 1 0 1 0"},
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
