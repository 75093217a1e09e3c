// The configuration editor's site lists: the juvenile, adult and transportation lists with
// their combos, add and sort buttons and menus, the "Last survival site:" combo, and how
// the lists load from and store to the run settings as site codes.
#include "ConfigWidgetTest.h"

#include "app/editor/SiteLists.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <vector>

using Key = ZandorSettings::Key;

// Each test starts with the sites configuration from river_sites.txt loaded and no editor open;
// tests open the editor themselves after setting the run settings they need.
class ConfigWidgetSitesTest : public ConfigWidgetTest {
protected:
    // The base set-up runs first, and the sites configuration is loaded before any editor is
    // opened, because the editor builds its site combos from that configuration when it opens.
    void SetUp() override {
        ConfigWidgetTest::SetUp();
        loadSites("river_sites.txt");
    }
    // The key is removed before adding, so the list holds exactly the given values in order. An
    // empty vector leaves the key with no values at all, which is how a test starts an empty
    // juvenile list.
    void setList(int key, const std::vector<std::string>& values) {
        settings().remove(key);
        for (const std::string& value : values)
            settings().add(key, value);
    }
    // visualItemRect is in viewport coordinates, the same coordinates rightClick sends its event
    // in, so the point lands on row r.
    QPoint entryCentre(QListWidget* list, int r) {
        return list->visualItemRect(list->item(r)).center();
    }
};

// In the first name the blank after "Epsilon" sits at index 30, so the label is cut there and
// "..." is added. In the long Granite name the last blank is at index 26, before 30, so nothing is
// cut. Short and empty names pass through unchanged.
TEST(SiteListsLabel, LongNamesAreCutAtTheirFirstBlankFromPosition30) {
    EXPECT_EQ(SiteLists::siteLabel("Alpha Beta Gamma Delta Epsilon Zeta"),
              "Alpha Beta Gamma Delta Epsilon...");
    EXPECT_EQ(SiteLists::siteLabel("Lower Granite Dam Juvenile Bypass-Facility-Channel-North"),
              "Lower Granite Dam Juvenile Bypass-Facility-Channel-North");
    EXPECT_EQ(SiteLists::siteLabel("Marrow Dam"), "Marrow Dam");
    EXPECT_EQ(SiteLists::siteLabel(""), "");
}

TEST_F(ConfigWidgetSitesTest, CombosOfferLabelsAndTheListsHoldFullNamesStoredAsCodes) {
    // The juvenile list starts empty, so the list and the last-site combo hold only what the
    // clicks below add.
    setList(Key::HistField, {});
    ConfigWidgetImpl& w = open();
    auto* histFieldCombo = child<QComboBox>(&w, "histFieldCombo");
    auto* adultSiteCombo = child<QComboBox>(&w, "adultSiteCombo");
    auto* addHistFieldButton = child<QPushButton>(&w, "addHistFieldButton");
    // The sites tab is made current so that the buttons clicked below are on the visible page.
    child<QTabWidget>(&w, "tabWidget")->setCurrentWidget(child<QWidget>(&w, "sites"));
    // Sorted by character codes; a site with both stages is in both combos.
    EXPECT_EQ(items(histFieldCombo),
              QStringList({"Alpha Beta Gamma Delta Epsilon...", "Estuary Towed Array", "Goose Dam",
                           "Lower Granite Dam Juvenile Bypass-Facility-Channel-North", "Marrow Dam",
                           "Pine Falls Dam", "Upper Kettle Dam"}));
    // Only sites with an adult stage appear here, so a juvenile-only site such as Goose Dam is
    // missing.
    EXPECT_EQ(items(adultSiteCombo),
              QStringList({"Bonnet Ladder", "Marrow Dam", "Pine Falls Dam", "Upper Kettle Dam"}));

    // Index 0 is the shortened label, but the list receives the site's full name.
    histFieldCombo->setCurrentIndex(0);
    QTest::mouseClick(addHistFieldButton, Qt::LeftButton);
    QTest::mouseClick(addHistFieldButton, Qt::LeftButton); // twice is allowed
    adultSiteCombo->setCurrentText("Bonnet Ladder");
    QTest::mouseClick(child<QPushButton>(&w, "addAdultSiteButton"), Qt::LeftButton);
    EXPECT_EQ(items(child<QListWidget>(&w, "histFieldList")),
              QStringList(
                  {"Alpha Beta Gamma Delta Epsilon Zeta", "Alpha Beta Gamma Delta Epsilon Zeta"}));
    // Both equal entries appear here, each with the "(J)" juvenile suffix. The third list entry,
    // the adult one, is not offered.
    EXPECT_EQ(items(child<QComboBox>(&w, "lastFieldCombo")),
              QStringList({"Alpha Beta Gamma Delta Epsilon Zeta (J)",
                           "Alpha Beta Gamma Delta Epsilon Zeta (J)"}));
    w.updateSettings();
    // The full names are written back as their site code, one code per list entry, duplicates
    // kept.
    EXPECT_EQ(stored(Key::HistField), QStringList({"ab", "ab"}));
    EXPECT_EQ(stored(Key::AdultField), QStringList({"bo"}));
    // The remembered entry is the first of the two equal ones.
    EXPECT_EQ(storedText(Key::NumMainSites), "1");

    // A new sites configuration reaches the combos through the slot the sites dialog calls.
    SitesConfig::instance().clear();
    // After the configuration is cleared, the refresh empties the combos, so nothing from the old
    // configuration stays on offer.
    w.refreshSitesTab();
    EXPECT_TRUE(items(histFieldCombo).isEmpty());
}

TEST_F(ConfigWidgetSitesTest, LastSurvivalSiteEntries) {
    struct Case {
        std::vector<std::string> juvenile, adult;
        bool siteRelease;
        const char* numMainSites;
        QStringList offered;
        QString current;
        const char* stored;
    };
    // The last entry of juvenile-then-adult is never offered, and site release also drops the
    // first juvenile entry. The number is the 1-based position in the offered list. In case 2,
    // Marrow is third in the list but second among offered entries, so "2" is stored. A number
    // past the end, such as 9, takes the last offered entry (3). A list with one site offers
    // nothing and stores "0". An unknown code ("nowhere") is left out before the last entry is
    // dropped.
    const std::vector<Case> cases = {
        {{"uk", "pf", "mr", "es"},
         {},
         false,
         "2",
         {"Upper Kettle Dam (J)", "Pine Falls Dam (J)", "Marrow Dam (J)"},
         "Pine Falls Dam (J)",
         "2"},
        {{"uk", "pf", "mr", "es"},
         {},
         true,
         "2",
         {"Pine Falls Dam (J)", "Marrow Dam (J)"},
         "Marrow Dam (J)",
         "2"},
        {{"uk", "pf"},
         {"bo", "mr"},
         false,
         "9",
         {"Upper Kettle Dam (J)", "Pine Falls Dam (J)", "Bonnet Ladder (A)"},
         "Bonnet Ladder (A)",
         "3"},
        {{"uk"}, {}, false, "1", {}, "", "0"},
        {{"uk", "nowhere", "pf"},
         {},
         false,
         "0",
         {"Upper Kettle Dam (J)"},
         "Upper Kettle Dam (J)",
         "1"},
    };
    // Each case writes the settings and then opens a new editor, so the combo is built from those
    // settings alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.join(", ").toStdString());
        setList(Key::HistField, c.juvenile);
        setList(Key::AdultField, c.adult);
        settings().setBool(Key::SiteRel, c.siteRelease);
        settings().set(Key::NumMainSites, c.numMainSites);
        ConfigWidgetImpl& w = open();
        auto* lastFieldCombo = child<QComboBox>(&w, "lastFieldCombo");
        EXPECT_EQ(items(lastFieldCombo), c.offered);
        EXPECT_EQ(lastFieldCombo->currentText(), c.current);
        w.updateSettings();
        EXPECT_EQ(storedText(Key::NumMainSites), c.stored);
    }
}

TEST_F(ConfigWidgetSitesTest, SiteReleaseClickRebuildsTheLastSiteKeepingTheChoice) {
    setList(Key::HistField, {"uk", "pf", "mr", "es"});
    settings().set(Key::NumMainSites, "2");
    ConfigWidgetImpl& w = open();
    auto* siteRelCheckBox = child<QCheckBox>(&w, "siteRelCheckBox");
    auto* lastFieldCombo = child<QComboBox>(&w, "lastFieldCombo");
    // Turning site release on removes Upper Kettle, the first juvenile entry, and Pine Falls stays
    // chosen because it is still offered.
    siteRelCheckBox->click();
    EXPECT_EQ(items(lastFieldCombo), QStringList({"Pine Falls Dam (J)", "Marrow Dam (J)"}));
    EXPECT_EQ(lastFieldCombo->currentText(), "Pine Falls Dam (J)");
    // Turning it off brings Upper Kettle back, and the choice is still Pine Falls.
    siteRelCheckBox->click();
    EXPECT_EQ(lastFieldCombo->currentText(), "Pine Falls Dam (J)");
    // Upper Kettle is chosen here, the entry that the next click removes.
    lastFieldCombo->setCurrentIndex(0);
    siteRelCheckBox->click(); // the choice is gone: the last entry is taken
    EXPECT_EQ(lastFieldCombo->currentText(), "Marrow Dam (J)");
}

TEST_F(ConfigWidgetSitesTest, SortByRiverKmDropsEntriesThatNameNoSite) {
    setList(Key::HistField, {"mr", "uk", "es", "ab", "pf"});
    setList(Key::AdultField, {"uk", "bo", "pf"});
    ConfigWidgetImpl& w = open();
    auto* histFieldList = child<QListWidget>(&w, "histFieldList");
    auto* sortJuvenileSitesButton = child<QPushButton>(&w, "sortJuvenileSitesButton");
    // A name added straight into the list, which no site of the configuration carries.
    histFieldList->addItem("Nowhere Dam");
    QTest::mouseClick(sortJuvenileSitesButton, Qt::LeftButton);
    // Upstream first; the tributary site at 610.20 lies above 598.
    EXPECT_EQ(items(histFieldList),
              QStringList({"Alpha Beta Gamma Delta Epsilon Zeta", "Upper Kettle Dam",
                           "Pine Falls Dam", "Marrow Dam", "Estuary Towed Array"}));
    // Five known juvenile entries plus three adult ones, minus the last entry that is never
    // offered, gives 7. The unknown name has already been dropped by the sort.
    EXPECT_EQ(child<QComboBox>(&w, "lastFieldCombo")->count(), 5 + 3 - 1);
    QTest::mouseClick(child<QPushButton>(&w, "sortAdultSitesButton"), Qt::LeftButton);
    // The adult sort puts Pine Falls before Upper Kettle, the opposite of their order in the
    // sorted juvenile list.
    EXPECT_EQ(items(child<QListWidget>(&w, "adultSiteList")),
              QStringList({"Bonnet Ladder", "Pine Falls Dam", "Upper Kettle Dam"}));

    // The tributary site (610.20) compares with neither main-river site above its mouth;
    // those two still come out upstream first.
    const QString granite = "Lower Granite Dam Juvenile Bypass-Facility-Channel-North";
    // The list is filled directly, so this sort works on three names only, with no stored codes
    // involved.
    histFieldList->clear();
    histFieldList->addItems({"Goose Dam", "Alpha Beta Gamma Delta Epsilon Zeta", granite});
    QTest::mouseClick(sortJuvenileSitesButton, Qt::LeftButton);
    EXPECT_EQ(items(histFieldList),
              QStringList({"Alpha Beta Gamma Delta Epsilon Zeta", granite, "Goose Dam"}));
}

TEST_F(ConfigWidgetSitesTest, ListMenusRemoveAndMove) {
    setList(Key::HistField, {"uk", "pf", "mr"});
    ConfigWidgetImpl& w = open();
    auto* lastFieldCombo = child<QComboBox>(&w, "lastFieldCombo");
    child<QTabWidget>(&w, "tabWidget")->setCurrentWidget(child<QWidget>(&w, "sites"));
    QListWidget* list = child<QListWidget>(&w, "histFieldList");

    // The menu answer is set before the right click, and the menu shown by the click returns it.
    prompts.answerMenu("Move Up");
    rightClick(list, entryCentre(list, 0)); // the first entry stays
    EXPECT_EQ(prompts.last().menuItems, QStringList({"Remove", "Move Up", "Move Down"}));
    EXPECT_EQ(items(list), QStringList({"Upper Kettle Dam", "Pine Falls Dam", "Marrow Dam"}));

    // Move Down on the last row changes nothing. The following Move Up on row 2 swaps Pine Falls
    // and Marrow.
    prompts.answerMenu("Move Down");
    rightClick(list, entryCentre(list, 2)); // so does the last
    prompts.answerMenu("Move Up");
    rightClick(list, entryCentre(list, 2));
    EXPECT_EQ(items(list), QStringList({"Upper Kettle Dam", "Marrow Dam", "Pine Falls Dam"}));
    // The current row follows the moved entry, and the last-site combo is rebuilt in the new
    // order.
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(lastFieldCombo->itemText(1), "Marrow Dam (J)");

    prompts.answerMenu("Move Down");
    rightClick(list, entryCentre(list, 0));
    EXPECT_EQ(items(list), QStringList({"Marrow Dam", "Upper Kettle Dam", "Pine Falls Dam"}));

    // Below the entries the menu still opens, and changes nothing.
    prompts.answerMenu("Remove");
    // The point is 3 pixels above the viewport's bottom, below the three rows, so the menu opens
    // on no entry.
    rightClick(list, QPoint(5, list->viewport()->height() - 3));
    EXPECT_EQ(list->count(), 3);
    // An empty answer stands for a dismissed menu, so nothing is removed.
    prompts.answerMenu("");
    rightClick(list, entryCentre(list, 1));
    EXPECT_EQ(list->count(), 3);
    prompts.answerMenu("Remove");
    rightClick(list, entryCentre(list, 1));
    EXPECT_EQ(items(list), QStringList({"Marrow Dam", "Pine Falls Dam"}));
    // Only Marrow is offered, because Pine Falls, now the last entry, is never offered.
    EXPECT_EQ(items(lastFieldCombo), QStringList({"Marrow Dam (J)"}));
}

TEST_F(ConfigWidgetSitesTest, TransportationSites) {
    // A stored "none" loads as an empty list. When the empty list is written back below, it is
    // stored as "none" again.
    setList(Key::TransSite, {"none"});
    ConfigWidgetImpl& w = open();
    auto* transSiteList = child<QListWidget>(&w, "transSiteList");
    auto* transComboBox = child<QComboBox>(&w, "transComboBox");
    auto* addTransSiteButton = child<QPushButton>(&w, "addTransSiteButton");
    EXPECT_EQ(transSiteList->count(), 0);
    w.updateSettings();
    EXPECT_EQ(stored(Key::TransSite), QStringList({"none"}));

    child<QTabWidget>(&w, "tabWidget")->setCurrentWidget(child<QWidget>(&w, "trans"));
    // Only gr, go, lm and mc are offered, and only those the configuration knows.
    EXPECT_EQ(
        items(transComboBox),
        QStringList({"Goose Dam", "Lower Granite Dam Juvenile Bypass-Facility-Channel-North"}));
    transComboBox->setCurrentIndex(0);
    QTest::mouseClick(addTransSiteButton, Qt::LeftButton);
    // Unlike the juvenile list, which accepts the same site twice, a second copy of a
    // transportation site is not added.
    QTest::mouseClick(addTransSiteButton, Qt::LeftButton); // listed already: refused
    transComboBox->setCurrentIndex(1);
    QTest::mouseClick(addTransSiteButton, Qt::LeftButton);
    EXPECT_EQ(
        items(transSiteList),
        QStringList({"Goose Dam", "Lower Granite Dam Juvenile Bypass-Facility-Channel-North"}));
    QTest::mouseClick(child<QPushButton>(&w, "sortTransSitesButton"),
                      Qt::LeftButton); // upstream first
    EXPECT_EQ(items(transSiteList).first(),
              "Lower Granite Dam Juvenile Bypass-Facility-Channel-North");
    w.updateSettings();
    // Storing follows the sorted order, so Granite's code comes first.
    EXPECT_EQ(stored(Key::TransSite), QStringList({"gr", "go"}));

    prompts.answerMenu("Remove");
    rightClick(transSiteList, entryCentre(transSiteList, 0));
    // The transportation menu offers only Remove, with no move entries.
    EXPECT_EQ(prompts.last().menuItems, QStringList({"Remove"}));
    EXPECT_EQ(items(transSiteList), QStringList({"Goose Dam"}));

    // Stored codes the configuration does not know are dropped at loading.
    setList(Key::TransSite, {"go", "lm"});
    // Reloading from the settings drops "lm", because it is not a code of the loaded
    // configuration.
    w.updateWidget();
    EXPECT_EQ(items(transSiteList), QStringList({"Goose Dam"}));

    // Entries that name no site (a site of another configuration) leave no transport site:
    // stored as "none", so that the next load does not bring back the defaults.
    transSiteList->clear();
    transSiteList->addItem("Nowhere Dam");
    w.updateSettings();
    EXPECT_EQ(stored(Key::TransSite), QStringList({"none"}));
}
