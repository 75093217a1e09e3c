// The configuration editor's form and its exchange with the run settings: the pages and
// fixed choices, the enabling rules, the keys it binds, and one load-store round trip with
// the cases that loading normalises.
#include "ConfigWidgetTest.h"

#include "app/common/TextWindowSimple.h"
#include "config/RunSetting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>
#include <set>
#include <vector>

using Key = ZandorSettings::Key;

class ConfigWidgetFormTest : public ConfigWidgetTest {};

TEST_F(ConfigWidgetFormTest, PagesChoicesAndLabelsAsTheUserSeesThem) {
    ConfigWidgetImpl& w = open();
    auto* tabWidget = child<QTabWidget>(&w, "tabWidget");
    const QStringList titles = {"Run Setup",      "Files",          "Sites",   "Tag Screening",
                                "Adult Settings", "Transportation", "Advanced"};
    const QStringList pages = {"runSetup",      "files", "sites",   "tagScreening",
                               "adultCriteria", "trans", "advanced"};
    ASSERT_EQ(tabWidget->count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(tabWidget->tabText(i), titles[i]);
        EXPECT_EQ(tabWidget->widget(i)->objectName(), pages[i]);
    }
    EXPECT_EQ(tabWidget->currentIndex(), 0);
    EXPECT_EQ(items(child<QComboBox>(&w, "dravoVersionCombo")),
              QStringList({"DRAVO1", "DRAVO2", "TALLEN"}));
    EXPECT_EQ(items(child<QComboBox>(&w, "speciesCombo")),
              QStringList({"All", "1", "2", "3", "4", "5", "9"}));
    EXPECT_EQ(items(child<QComboBox>(&w, "runCombo")), QStringList({"All", "1", "2", "3"}));
    EXPECT_EQ(items(child<QComboBox>(&w, "rearTypeCombo")), QStringList({"All", "U", "W", "H"}));
    EXPECT_EQ(child<QCheckBox>(&w, "lengthCovCheckBox")->text(),
              "Include covariate(s)  in DRAVO file output");
    EXPECT_EQ(child<QGroupBox>(&w, "groupBox_16")->title(), "Tranportation sites");
    QStringList heads;
    for (int c = 0; c < 5; ++c)
        heads << child<QTableWidget>(&w, "runsTable")->horizontalHeaderItem(c)->text();
    EXPECT_EQ(heads, QStringList({"Population Name", "Tag File", "Interrogation File",
                                  "Recapture File", "Mortality File"}));
    // Labels name their fields, for screen readers and for the keyboard.
    EXPECT_EQ(child<QLabel>(&w, "dataFolderTextLabel_2")->buddy(),
              child<QLineEdit>(&w, "dataDirEdit"));
    EXPECT_EQ(child<QLabel>(&w, "outputFolderTextLabel")->buddy(),
              child<QLineEdit>(&w, "outDirEdit"));
    EXPECT_EQ(child<QLabel>(&w, "popNameTextLabel")->buddy(), child<QLineEdit>(&w, "runNameEdit"));
    EXPECT_EQ(child<QLabel>(&w, "lastFieldTextLabel")->buddy(),
              child<QComboBox>(&w, "lastFieldCombo"));
    EXPECT_EQ(child<QLabel>(&w, "label")->buddy(), child<QLineEdit>(&w, "resCutoffEdit"));
    EXPECT_TRUE(w.toolTip().isEmpty());
}

TEST_F(ConfigWidgetFormTest, KeyboardFocusChain) {
    ConfigWidgetImpl& w = open();
    const QStringList chain = {"fileFilterSwitch",
                               "runNameEdit",
                               "tagCombo",
                               "obsCombo",
                               "mortCombo",
                               "recapCombo",
                               "outPrefixEdit",
                               "addRunButton",
                               "dravoFileCheckBox",
                               "errorsFileCheckBox",
                               "detectionDateFileCheckBox",
                               "travelTimeFileCheckBox",
                               "sequenceFileCheckBox",
                               "dravoVersionCombo",
                               "siteRelCheckBox",
                               "histFieldCombo",
                               "addHistFieldButton",
                               "sortJuvenileSitesButton",
                               "histFieldList",
                               "adultSiteCombo",
                               "addAdultSiteButton",
                               "sortAdultSitesButton",
                               "adultSiteList",
                               "lastFieldCombo",
                               "speciesCombo",
                               "runCombo",
                               "rearTypeCombo",
                               "assumeJuvenileCheckBox",
                               "removalTrumpsRadio",
                               "lastDetectionRadio",
                               "ignoreReRecapsCheckBox",
                               "singleCoilCheckBox",
                               "tagCheckBox"};
    QStringList seen;
    QWidget* widget = child<QCheckBox>(&w, "fileFilterSwitch");
    do {
        if (chain.contains(widget->objectName()) && !seen.contains(widget->objectName()))
            seen << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != child<QCheckBox>(&w, "fileFilterSwitch"));
    EXPECT_EQ(seen, chain);
    for (QWidget* noFocus : {static_cast<QWidget*>(child<QTabWidget>(&w, "tabWidget")),
                             static_cast<QWidget*>(child<QTableWidget>(&w, "runsTable")),
                             static_cast<QWidget*>(child<QPushButton>(&w, "deleteRunButton")),
                             static_cast<QWidget*>(child<QCheckBox>(&w, "groupRunsCheckBox"))})
        EXPECT_EQ(noFocus->focusPolicy(), Qt::NoFocus) << noFocus->objectName().toStdString();
}

// Each row clicks one button (by object name) and then expects a widget enabled or not;
// the rows run in order on one editor.
TEST_F(ConfigWidgetFormTest, EnablingRules) {
    ConfigWidgetImpl& w = open();
    struct Rule {
        const char* click; // null: only check
        const char* widget;
        bool enabled;
    };
    const std::vector<Rule> rules = {
        {nullptr, "outPrefixEdit", false},
        {nullptr, "zeroCovariateCheckBox", false},
        {nullptr, "nullCovariateCheckBox", false},
        // With no runs and DRAVO2 the combine box is usable.
        {"groupRunsCheckBox", "outPrefixEdit", true},
        {"groupRunsCheckBox", "outPrefixEdit", false},
        {"lengthCovCheckBox", "zeroCovariateCheckBox", true},
        {nullptr, "nullCovariateCheckBox", true},
        {"lengthCovCheckBox", "nullCovariateCheckBox", false},
        // The defaults assume juvenile observations only: Adult Settings starts greyed out.
        {nullptr, "groupBox_18", false},
        {"assumeJuvenileCheckBox", "groupBox_18", true},
        {nullptr, "juvCutoffEdit", false},
        {nullptr, "resCutoffEdit", false},
        {nullptr, "migrYearEdit", true},
        {"resCutoffCheckBox", "resCutoffEdit", true},
        {"juvCutoffRadio", "juvCutoffEdit", true},
        {nullptr, "migrYearEdit", false},
        // Steelhead year: migration year chosen, the cut-off choice and two groups off.
        {"steelheadYearCB", "juvCutoffRadio", false},
        {nullptr, "migrYearEdit", true},
        {nullptr, "juvCutoffEdit", false},
        {nullptr, "groupBox_10", false},
        {nullptr, "groupBox_9", false},
        {"steelheadYearCB", "juvCutoffRadio", true},
        {nullptr, "groupBox_10", true},
        {nullptr, "groupBox_9", true},
        {nullptr, "juvCutoffEdit", false},
        // The whole Adult Settings group greys out, the steelhead box with it.
        {"assumeJuvenileCheckBox", "groupBox_18", false},
        {nullptr, "steelheadYearCB", false},
        {nullptr, "resCutoffEdit", false},
    };
    for (const Rule& rule : rules) {
        if (rule.click) {
            auto* button = w.findChild<QAbstractButton*>(rule.click);
            ASSERT_TRUE(button) << rule.click;
            button->click();
        }
        auto* widget = w.findChild<QWidget*>(rule.widget);
        ASSERT_TRUE(widget) << rule.widget;
        EXPECT_EQ(widget->isEnabled(), rule.enabled)
            << (rule.click ? rule.click : "(no click)") << " -> " << rule.widget;
    }
    EXPECT_TRUE(child<QRadioButton>(&w, "migrationYearRadio")->isChecked());
}

TEST_F(ConfigWidgetFormTest, FormatChoiceEnablesCovariatesAndCombining) {
    ConfigWidgetImpl& w = open();
    auto* dravoVersionCombo = child<QComboBox>(&w, "dravoVersionCombo");
    auto* groupRunsCheckBox = child<QCheckBox>(&w, "groupRunsCheckBox");
    auto* lengthCovCheckBox = child<QCheckBox>(&w, "lengthCovCheckBox");
    auto* zeroCovariateCheckBox = child<QCheckBox>(&w, "zeroCovariateCheckBox");
    auto* nullCovariateCheckBox = child<QCheckBox>(&w, "nullCovariateCheckBox");
    ASSERT_EQ(dravoVersionCombo->currentText(), "DRAVO2");
    EXPECT_TRUE(groupRunsCheckBox->isEnabled());
    EXPECT_FALSE(groupRunsCheckBox->isChecked());
    dravoVersionCombo->setCurrentText("TALLEN");
    for (QWidget* box :
         {static_cast<QWidget*>(groupRunsCheckBox), static_cast<QWidget*>(lengthCovCheckBox),
          static_cast<QWidget*>(zeroCovariateCheckBox),
          static_cast<QWidget*>(nullCovariateCheckBox)})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    dravoVersionCombo->setCurrentText("DRAVO1");
    EXPECT_TRUE(groupRunsCheckBox->isEnabled());
    EXPECT_TRUE(lengthCovCheckBox->isEnabled());
    EXPECT_FALSE(zeroCovariateCheckBox->isEnabled());
    lengthCovCheckBox->click();
    dravoVersionCombo->setCurrentText("TALLEN");
    dravoVersionCombo->setCurrentText("DRAVO2");
    EXPECT_TRUE(zeroCovariateCheckBox->isEnabled());
    EXPECT_TRUE(nullCovariateCheckBox->isEnabled());

    // A load under TALLEN that switches the length box on leaves the removal boxes off.
    settings().set(Key::OutputFormat, "TALLEN");
    settings().set(Key::LengthCovSwitch, "0");
    w.updateWidget();
    settings().set(Key::LengthCovSwitch, "1");
    w.updateWidget();
    EXPECT_TRUE(lengthCovCheckBox->isChecked());
    EXPECT_FALSE(zeroCovariateCheckBox->isEnabled());
}

TEST_F(ConfigWidgetFormTest, LoadThenStoreNormalisesAndKeepsTheKeyOrder) {
    loadSites("river_sites.txt");
    ConfigWidgetImpl& w = open();
    loadRunConfiguration(fixture("editor/normalising.zdc"));
    EXPECT_EQ(w.numRuns(), 2); // the incomplete third run is not shown
    EXPECT_EQ(child<QComboBox>(&w, "speciesCombo")->currentText(), "7");
    EXPECT_TRUE(child<QRadioButton>(&w, "migrationYearRadio")->isChecked());
    w.updateSettings();

    const std::vector<std::pair<int, QStringList>> expected = {
        {Key::GroupRuns, {"1"}},
        {Key::RunsTable,
         {"early", "a.tag", "a.obs", "none", "none", "late", "b.tag", "b.obs", "b.rcp", "none"}},
        {Key::FilterByFileType, {"1"}},
        {Key::DataDir, {"data"}},
        {Key::OutputDir, {"out"}},
        {Key::OutPrefix, {"spring"}},
        {Key::DravoFileSwitch, {"0"}},  // "true" is not "1"
        {Key::ErrorsFileSwitch, {"0"}}, // nor is "01"
        {Key::DdFileSwitch, {"1"}},
        {Key::TtFileSwitch, {"1"}},
        {Key::SequenceFileSwitch, {"0"}},
        {Key::LengthCovSwitch, {"1"}},
        {Key::ZeroCovariateSwitch, {"1"}},
        {Key::NullCovariateSwitch, {"0"}},
        {Key::OutputFormat, {"DRAVO2"}}, // "dravo1" leaves the combo as it was
        {Key::SiteRel, {"0"}},
        {Key::HistField, {"uk", "pf", "mr"}}, // a name becomes its code, "xyz" goes
        {Key::AdultField, {"bo"}},
        {Key::NumMainSites, {"2"}},
        {Key::Species, {"7"}},
        {Key::Run, {"2"}},
        {Key::RearType, {"H"}},
        {Key::AdultModeSwitch, {"1"}},
        {Key::JuvenileCutoffSwitch, {"0"}}, // both stage switches on: the later one wins
        {Key::MigrationYearSwitch, {"1"}},
        {Key::JuvenileCutoffDate, {"20110615"}},
        {Key::MigrationYear, {"2011x"}},
        {Key::RemoveJacks, {"0"}}, // both on: combining comes later
        {Key::CombineJacks, {"1"}},
        {Key::LastRouteSwitch, {"1"}}, // both off: the pair keeps its choice
        {Key::AnyRouteSwitch, {"0"}},
        {Key::RemoveResidualizers, {"0"}},
        {Key::ResCutoffSwitch, {"1"}},
        {Key::ResCutoffDate, {"20120301"}},
        {Key::UseSteelheadYear, {"0"}},
        {Key::TransSite, {"none"}},
        {Key::RemovalTrumpsSwitch, {"0"}},
        {Key::LastOutcomeSwitch, {"1"}},
        {Key::IgnoreReRecap, {"0"}},
        {Key::TagCheck, {"0"}},
        {Key::SingleCoilSwitch, {"0"}},
        {Key::Warnings, {"1"}},
        {Key::SampTransSwitch, {"1"}},
    };
    QStringList expectedOrder, order;
    for (const auto& [key, values] : expected) {
        EXPECT_EQ(stored(key), values) << settings().keyName(key);
        for (int i = 0; i < values.size(); ++i)
            expectedOrder << QString::fromLatin1(settings().keyName(key).c_str());
    }
    for (const ParamDef& entry : settings().entries)
        if (!entry.fixed)
            order << QString::fromLatin1(entry.name.c_str());
    // Keys without a widget are gone.
    EXPECT_EQ(order, expectedOrder);
    for (int key : {Key::GroupPrefix, Key::RelDate, Key::Usage, Key::RcFileName, Key::ShowLambda})
        EXPECT_FALSE(settings().isDefined(key)) << settings().keyName(key);
}

// A key with a default that the editor does not write is gone after every store, so that a
// run started from the window reads it empty, 0 or off instead of its default: each is bound
// or named here as left unbound on purpose.
TEST_F(ConfigWidgetFormTest, EveryKeyWithADefaultIsBoundOrNamedAsUnbound) {
    const std::set<int> unbound = {
        Key::AltRelDate,  // set in a run configuration by hand; absent is its default, off
        Key::GroupPrefix, // the runs table names the runs
        Key::RcFileName,  // saved, never read
        Key::ShowLambda,  // saved, never read
        Key::Usage,       // saved, never read
    };
    const std::vector<int> bound = ConfigWidgetImpl::boundKeys();
    for (const RunSetting& row : runSettingTable()) {
        if (row.start != RunSetting::Default)
            continue;
        const bool isBound = std::find(bound.begin(), bound.end(), row.key) != bound.end();
        EXPECT_NE(isBound, unbound.count(row.key) == 1) << row.name;
    }
}

// A file with both keys of a radio pair on shows one button of the pair, as it always has:
// the later one, but "Last route" for the route pair.
TEST_F(ConfigWidgetFormTest, RadioPairsWithBothKeysOn) {
    struct Pair {
        int first, second;
        const char* shown;
    };
    const Pair pairs[] = {
        {Key::JuvenileCutoffSwitch, Key::MigrationYearSwitch, "migrationYearRadio"},
        {Key::RemoveJacks, Key::CombineJacks, "combineJacksCheckBox"},
        {Key::LastRouteSwitch, Key::AnyRouteSwitch, "lastRouteRadio"},
        {Key::RemovalTrumpsSwitch, Key::LastOutcomeSwitch, "lastDetectionRadio"},
    };
    for (const Pair& pair : pairs) {
        settings().set(pair.first, "1");
        settings().set(pair.second, "1");
    }
    ConfigWidgetImpl& w = open();
    // The other button of each pair is selected beforehand, so that a skipped load shows.
    child<QRadioButton>(&w, "anyRouteRadio")->setChecked(true);
    child<QRadioButton>(&w, "removalTrumpsRadio")->setChecked(true);
    w.updateWidget();
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.shown);
        EXPECT_TRUE(child<QRadioButton>(&w, pair.shown)->isChecked());
    }
    w.updateSettings();
    EXPECT_EQ(storedText(Key::LastRouteSwitch), "1");
    EXPECT_EQ(storedText(Key::AnyRouteSwitch), "0");
}

TEST_F(ConfigWidgetFormTest, StoringPointsTheTextWindowsAtTheOutputThenTheDataFolder) {
    const QStringList before = TextWindowSimple::sharedSearchPaths();
    ConfigWidgetImpl& w = open();
    child<QLineEdit>(&w, "dataDirEdit")->setText("in");
    child<QLineEdit>(&w, "outDirEdit")->setText("out");
    w.updateSettings();
    EXPECT_EQ(TextWindowSimple::sharedSearchPaths(), QStringList({"out", "in"}));
    TextWindowSimple::setSharedSearchPaths(before);
}

TEST_F(ConfigWidgetFormTest, RestoreDefaultsShowsTheDefaults) {
    ConfigWidgetImpl& w = open();
    auto* travelTimeFileCheckBox = child<QCheckBox>(&w, "travelTimeFileCheckBox");
    auto* dravoVersionCombo = child<QComboBox>(&w, "dravoVersionCombo");
    travelTimeFileCheckBox->click();
    dravoVersionCombo->setCurrentText("TALLEN");
    w.updateSettings();
    w.restoreDefaults();
    EXPECT_FALSE(travelTimeFileCheckBox->isChecked());
    EXPECT_EQ(dravoVersionCombo->currentText(), "DRAVO2");
    EXPECT_EQ(storedText(Key::OutputFormat), "DRAVO2");
}

// The main window disables the whole editor during a run; nothing in it may undo that.
TEST_F(ConfigWidgetFormTest, ADisabledEditorStaysDisabled) {
    ConfigWidgetImpl& w = open();
    auto* dravoVersionCombo = child<QComboBox>(&w, "dravoVersionCombo");
    w.setEnabled(false);
    w.updateWidget();
    w.restoreDefaults();
    dravoVersionCombo->setCurrentText("TALLEN");
    dravoVersionCombo->setCurrentText("DRAVO2");
    w.refreshSitesTab();
    EXPECT_FALSE(w.isEnabled());
    EXPECT_FALSE(child<QCheckBox>(&w, "groupRunsCheckBox")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(&w, "dataDirEdit")->isEnabled());
}
