// Run-settings keys, fixed entries, defaults and the process-wide instance.
#include "config/ZandorSettings.h"
#include "config/RunSetting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {
// A store built the way instance() builds the process-wide one.
ZandorSettings freshStore() {
    // The store is returned by value, so each test gets its own copy, independent of the
    // process-wide instance.
    ZandorSettings s;
    s.registerKeys();
    s.setFixedDefaults();
    s.setDefaults(true);
    return s;
}

// Produces one "name=value" per entry, in entries order, so repeated names such as recapToIgnore
// stay separate texts.
std::vector<std::string> entryTexts(const Settings& s, bool fixed) {
    std::vector<std::string> out;
    for (const auto& e : s.entries)
        if (e.fixed == fixed)
            out.push_back(e.name + "=" + e.value);
    return out;
}

// The entries that the rows of the table of one start kind give, as "name=value", in order.
std::vector<std::string> tableEntries(RunSetting::Start start) {
    // A row with several values, such as histField, gives one text per value in the row's own
    // order.
    std::vector<std::string> out;
    for (const RunSetting& row : runSettingTable())
        if (row.start == start)
            for (const std::string& value : row.values)
                out.push_back(std::string(row.name) + "=" + value);
    return out;
}

// True when every text of `pinned` appears in `all`, in the same order.
bool inOrder(const std::vector<std::string>& pinned, const std::vector<std::string>& all) {
    // Each search starts after the previous match. Pinned {a,c} in {a,b,c} is true; {c,a} is
    // false; a repeated pinned text needs a second match.
    auto at = all.begin();
    for (const std::string& text : pinned) {
        at = std::find(at, all.end(), text);
        if (at == all.end())
            return false;
        ++at;
    }
    return true;
}

// The entries of today's keys, which a saved file holds in this order: a setting added to the
// table may come between them, none of them may move or change.
const std::vector<std::string> fixedEntries = {
    "tagSuffix=tag",        "obsSuffix=obs",        "recapSuffix=rcp",      "mrtSuffix=mrt",
    "ttSuffix=tt",          "ddSuffix=dd",          "dravoSuffix=ch",       "seqSuffix=seq",
    "errorSuffix=err",      "configSuffix=cfg",     "julianDates=1",        "errorsCheck=1",
    "unknownSwitch=0",      "recapToIgnore=RICEIS", "recapToIgnore=CRESIS", "recapToIgnore=3MILIS",
    "recapToIgnore=ESANIS", "recapToIgnore=BADGEI", "recapToIgnore=FOUNDI", "recapToIgnore=LMEMIS",
    "recapToIgnore=LMILIS", "recapToIgnore=IS18",   "recapToIgnore=RICHIS"};

// The start values of the non-fixed keys in their saved order. "groupPrefix=" is one empty value.
const std::vector<std::string> defaultEntries = {"outPrefix=composite",
                                                 "filterByFileType=1",
                                                 "dataDir=data",
                                                 "outputDir=output",
                                                 "dravoFileSwitch=1",
                                                 "errorsFileSwitch=1",
                                                 "ddFileSwitch=1",
                                                 "ttFileSwitch=0",
                                                 "sequenceFileSwitch=0",
                                                 "outputFormat=DRAVO2",
                                                 "histField=mc",
                                                 "histField=jd",
                                                 "histField=bv",
                                                 "histField=tw",
                                                 "numMainSites=2",
                                                 "siteRel=0",
                                                 "species=All",
                                                 "run=All",
                                                 "rearType=All",
                                                 "adultModeSwitch=0",
                                                 "lastRouteSwitch=1",
                                                 "anyRouteSwitch=0",
                                                 "removeJacks=1",
                                                 "combineJacks=0",
                                                 "juvenileCutoffSwitch=0",
                                                 "migrationYearSwitch=1",
                                                 "removeResidualizers=1",
                                                 "resCutoffSwitch=0",
                                                 "useSteelheadYear=0",
                                                 "transSite=gr",
                                                 "transSite=go",
                                                 "transSite=lm",
                                                 "transSite=mc",
                                                 "removalTrumpsSwitch=1",
                                                 "lastOutcomeSwitch=0",
                                                 "ignoreReRecap=1",
                                                 "tagCheck=1",
                                                 "singleCoilSwitch=1",
                                                 "warnings=0",
                                                 "sampTransSwitch=0",
                                                 "usage=0",
                                                 "altRelDate=0",
                                                 "rcFileName=settings.xml",
                                                 "groupPrefix=",
                                                 "showLambda=0"};
} // namespace

TEST(ZandorSettingsKeys, EveryNamedIdOfTheTable) {
    ZandorSettings s;
    s.registerKeys();
    // Ids 0 to 81 but 5, 7, 48 and (until setDefaults) 78 have their names.
    for (int id = 0; id <= 81; ++id) {
        // Id 78 gets its name later, once setDefaults has run (see DefaultsInOrder).
        const bool unnamed = id == 5 || id == 7 || id == 48 || id == 78;
        EXPECT_EQ(s.keyNames.count(id), unnamed ? 0u : 1u) << id;
    }
    // Every row of the table but the older names, and nothing else.
    std::size_t registered = 0;
    for (const RunSetting& row : runSettingTable()) {
        // Rows marked Older are never registered. Among the registered rows, those with no start
        // value are exactly those without values.
        if (row.start == RunSetting::Older) {
            EXPECT_EQ(s.keyNames.count(row.key), 0u) << row.name;
            continue;
        }
        ++registered;
        EXPECT_EQ(s.keyName(row.key), row.name);
        EXPECT_EQ(row.start == RunSetting::None, row.values.empty()) << row.name;
    }
    // Together with the loop, this means keyNames holds exactly the registered rows of the table
    // and nothing else.
    EXPECT_EQ(s.keyNames.size(), registered);

    EXPECT_EQ(s.keyName(ZandorSettings::AdultField), "adultField");
    EXPECT_EQ(s.keyName(ZandorSettings::OutputDir), "outputDir");
    // Several ids are also pinned to their numbers, so renumbering the enum fails here.
    EXPECT_EQ(ZandorSettings::OutputDir, 38);
    EXPECT_EQ(s.keyName(ZandorSettings::DravoFileSwitch), "dravoFileSwitch");
    EXPECT_EQ(ZandorSettings::DravoFileSwitch, 65);
    EXPECT_EQ(s.keyName(ZandorSettings::DravoSuffix), "dravoSuffix");
    EXPECT_EQ(ZandorSettings::DravoSuffix, 67);
    EXPECT_EQ(s.keyName(ZandorSettings::LengthCovSwitch), "lengthCovSwitch");
    EXPECT_EQ(ZandorSettings::LengthCovSwitch, 21);
    EXPECT_EQ(s.keyName(ZandorSettings::IgnoreReRecap), "ignoreReRecap");
    EXPECT_EQ(ZandorSettings::IgnoreReRecap, 22);
    EXPECT_EQ(s.keyName(ZandorSettings::RunsTable), "runsTable");
    EXPECT_EQ(s.keyName(ZandorSettings::Run), "run");
    EXPECT_EQ(s.keyName(ZandorSettings::ZeroCovariateSwitch), "zeroCovariateSwitch");
    EXPECT_EQ(ZandorSettings::ZeroCovariateSwitch, 81);

    // Names are unique.
    std::set<std::string> unique;
    for (const auto& [id, name] : s.keyNames)
        EXPECT_TRUE(unique.insert(name).second) << name;
}

TEST(ZandorSettingsKeys, FixedEntriesStandFirst) {
    ZandorSettings s = freshStore();
    // The fixed entries are exactly the Fixed rows in table order, and the next loop shows they
    // are the first entries of all.
    EXPECT_EQ(entryTexts(s, true), tableEntries(RunSetting::Fixed));
    EXPECT_TRUE(inOrder(fixedEntries, entryTexts(s, true)));
    for (std::size_t i = 0; i < tableEntries(RunSetting::Fixed).size(); ++i)
        EXPECT_TRUE(s.entries[i].fixed) << i;
    // The fixed list of recaptures to ignore has ten values.
    EXPECT_EQ(s.getList(ZandorSettings::RecapToIgnore).size(), 10u);
}

TEST(ZandorSettingsKeys, DefaultsInOrder) {
    ZandorSettings s = freshStore();
    EXPECT_EQ(entryTexts(s, false), tableEntries(RunSetting::Default));
    EXPECT_TRUE(inOrder(defaultEntries, entryTexts(s, false)));
    // freshStore leaves keepExisting false.
    EXPECT_FALSE(s.keepExisting);
    // After setDefaults, id 78 has the older name but no value.
    EXPECT_EQ(s.keyName(ZandorSettings::UseSteelheadYer), "useSteelheadYer");
    EXPECT_FALSE(s.isDefined(ZandorSettings::UseSteelheadYer));
    // Keys without a start value.
    for (int key :
         {ZandorSettings::GroupRuns, ZandorSettings::RunsTable, ZandorSettings::MigrationYear,
          ZandorSettings::AdultField, ZandorSettings::RelDate, ZandorSettings::LengthCovSwitch})
        EXPECT_FALSE(s.isDefined(key)) << key;
    for (const RunSetting& row : runSettingTable())
        if (row.start == RunSetting::None || row.start == RunSetting::Older)
            EXPECT_FALSE(s.isDefined(row.key)) << row.name;
}

TEST(ZandorSettingsKeys, FixedEntriesSurviveClearingAndAreNeverOverwritten) {
    ZandorSettings s = freshStore();
    // set on a fixed key adds a second value and does not replace the first: index 0 stays "tag"
    // and "xyz" is at index 1.
    s.set(ZandorSettings::TagSuffix, "xyz");
    EXPECT_EQ(s.getString(ZandorSettings::TagSuffix), "tag");
    EXPECT_EQ(s.getString(ZandorSettings::TagSuffix, 1), "xyz");
    // clearUnfixed also drops the "xyz" added to the fixed key, so the fixed entries match the
    // table exactly again.
    s.clearUnfixed();
    EXPECT_EQ(entryTexts(s, true), tableEntries(RunSetting::Fixed));
    EXPECT_TRUE(entryTexts(s, false).empty());
    s.setDefaults(true);
    EXPECT_EQ(entryTexts(s, true), tableEntries(RunSetting::Fixed));
    EXPECT_EQ(entryTexts(s, false), tableEntries(RunSetting::Default));
}

TEST(ZandorSettingsKeys, SetDefaultsKeepsEveryExistingValue) {
    ZandorSettings s = freshStore();
    s.clearUnfixed();
    s.add(ZandorSettings::HistField, "mc");
    s.add(ZandorSettings::OutputDir, "elsewhere");
    s.add(ZandorSettings::TransSite, "");
    // With false, only keys that have no entry are filled: histField and outputDir keep their
    // values while dataDir gets "data".
    s.setDefaults(false);
    EXPECT_EQ(s.getList(ZandorSettings::HistField), std::vector<std::string>{"mc"});
    EXPECT_EQ(s.getString(ZandorSettings::OutputDir), "elsewhere");
    // An existing transSite, even empty, is left alone.
    EXPECT_TRUE(s.getList(ZandorSettings::TransSite).empty());
    EXPECT_EQ(s.getString(ZandorSettings::DataDir), "data");

    // Without histField the four defaults come.
    s.remove(ZandorSettings::HistField);
    s.setDefaults(false);
    EXPECT_EQ(s.getList(ZandorSettings::HistField),
              (std::vector<std::string>{"mc", "jd", "bv", "tw"}));
}

TEST(ZandorSettingsKeys, EmptyHistFieldIsLeftAlone) {
    ZandorSettings s = freshStore();
    s.clearUnfixed();
    // An empty value still counts as defined, so no defaults are added, and getList returns
    // nothing for it.
    s.add(ZandorSettings::HistField, "");
    s.setDefaults(false);
    EXPECT_TRUE(s.getList(ZandorSettings::HistField).empty());
    EXPECT_TRUE(s.isDefined(ZandorSettings::HistField));
}

TEST(ZandorSettingsKeys, SecondSetDefaultsChangesNothing) {
    ZandorSettings s = freshStore();
    s.clearUnfixed();
    s.setDefaults(false);
    const auto once = entryTexts(s, false);
    EXPECT_EQ(once, tableEntries(RunSetting::Default));
    // A second call finds every key defined and adds nothing.
    s.setDefaults(false);
    EXPECT_EQ(entryTexts(s, false), once);
    // groupPrefix has one empty value, so runs are counted from runsTable.
    EXPECT_TRUE(s.isDefined(ZandorSettings::GroupPrefix));
    EXPECT_TRUE(s.getList(ZandorSettings::GroupPrefix).empty());
}

TEST(ZandorSettingsKeys, OlderSteelheadKeyIsMigrated) {
    ZandorSettings s = freshStore();
    s.clearUnfixed();
    // The older key's value is moved into useSteelheadYear. A "1" in either key wins, so both
    // orders give "1", and one value remains.
    s.add("useSteelheadYer", "1");
    s.add("useSteelheadYear", "0");
    s.setDefaults(false);
    EXPECT_EQ(s.getString(ZandorSettings::UseSteelheadYear), "1");
    EXPECT_EQ(s.getList(ZandorSettings::UseSteelheadYear).size(), 1u);
    EXPECT_FALSE(s.isDefined("useSteelheadYer"));

    s.clearUnfixed();
    s.add("useSteelheadYer", "0");
    s.add("useSteelheadYear", "1");
    s.setDefaults(false);
    EXPECT_EQ(s.getString(ZandorSettings::UseSteelheadYear), "1");
    EXPECT_FALSE(s.isDefined("useSteelheadYer"));

    s.clearUnfixed();
    // The older key alone gives its value, "0", to the new key, and the older key is removed in
    // every case.
    s.add("useSteelheadYer", "0");
    s.setDefaults(false);
    EXPECT_EQ(s.getString(ZandorSettings::UseSteelheadYear), "0");
    EXPECT_FALSE(s.isDefined("useSteelheadYer"));
}

TEST(ZandorSettingsKeys, UnsetAndUnnamedIds) {
    ZandorSettings s = freshStore();
    s.lastError.clear();
    // A key that is registered but never set gives "" and leaves lastError alone.
    EXPECT_EQ(s.getString(ZandorSettings::ShowConfig), "");
    EXPECT_EQ(s.lastError, ""); // registered, never set
    // An id with no name gives "" or false and writes "Un-recognized key: <id>" into lastError.
    EXPECT_EQ(s.getString(5), "");
    EXPECT_EQ(s.keyName(5), "");
    EXPECT_EQ(s.lastError, "Un-recognized key: 5");
    EXPECT_FALSE(s.getBool(48));
    EXPECT_EQ(s.lastError, "Un-recognized key: 48");
    EXPECT_EQ(s.getString(7), "");
}

TEST(ZandorSettingsKeys, ProcessWideInstance) {
    ZandorSettings& s = ZandorSettings::instance();
    // instance returns the same object on every call.
    EXPECT_EQ(&s, &ZandorSettings::instance());
    // Reset as a fixture does: the fixed entries never change.
    s.clearUnfixed();
    s.setDefaults(true);
    EXPECT_EQ(entryTexts(s, true), tableEntries(RunSetting::Fixed));
    EXPECT_EQ(entryTexts(s, false), tableEntries(RunSetting::Default));
    EXPECT_EQ(s.keyName(ZandorSettings::OutputDir), "outputDir");
}
