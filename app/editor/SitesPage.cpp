/*
 * Fills the Sites page from the run settings and back, and keeps the last-survival combo in step
 * with the juvenile and adult lists. Each list is a SiteListBox that converts between stored site
 * codes and shown names. An add, a sort, a right-click menu or the Site release box rebuilds the
 * combo through refreshLastFieldCombo, which keeps the current choice by its text. The add combos
 * carry each site's SitesConfig index as item data, and addChosenSite resolves that index back to
 * a site.
 */
#include "app/editor/SitesPage.h"

#include "app/common/Latin1.h"
#include "app/editor/SiteListBox.h"
#include "app/editor/SiteLists.h"
#include "config/SitesConfig.h"
#include "config/Stage.h"
#include "config/ZandorSettings.h"
#include "ui_SitesPage.h"

#include <algorithm>
#include <utility>
#include <vector>

using Key = ZandorSettings::Key;

SitesPage::SitesPage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SitesPage>()) {
    ui->setupUi(this);
    juvenileSites = new SiteListBox(ui->histFieldList, SiteListBox::RemoveAndMove);
    adultSites = new SiteListBox(ui->adultSiteList, SiteListBox::RemoveAndMove);
    connect(juvenileSites, &SiteListBox::menuClosed, this, &SitesPage::refreshLastFieldCombo);
    connect(adultSites, &SiteListBox::menuClosed, this, &SitesPage::refreshLastFieldCombo);
    connect(ui->addHistFieldButton, &QPushButton::clicked, this,
            [this] { addChosenSite(ui->histFieldCombo, ui->histFieldList); });
    connect(ui->addAdultSiteButton, &QPushButton::clicked, this,
            [this] { addChosenSite(ui->adultSiteCombo, ui->adultSiteList); });
    // Juvenile sites are sorted upstream first, adult sites downstream first.
    connect(ui->sortJuvenileSitesButton, &QPushButton::clicked, this, [this] {
        juvenileSites->sort(false);
        // The combo's entries follow the list order, so the combo is rebuilt after each sort.
        refreshLastFieldCombo();
    });
    connect(ui->sortAdultSitesButton, &QPushButton::clicked, this, [this] {
        adultSites->sort(true);
        refreshLastFieldCombo();
    });
    // Site release drops the first juvenile entry from the combo, so a toggle rebuilds it.
    connect(ui->siteRelCheckBox, &QCheckBox::clicked, this, &SitesPage::refreshLastFieldCombo);
}

SitesPage::~SitesPage() = default;

void SitesPage::loadJuvenileSites() {
    juvenileSites->load(Key::HistField);
    // On an empty list the count is 0 and the row is -1, which selects nothing.
    ui->histFieldList->setCurrentRow(ui->histFieldList->count() - 1);
}

void SitesPage::loadAdultSites() {
    adultSites->load(Key::AdultField);
    ui->adultSiteList->setCurrentRow(ui->adultSiteList->count() - 1);
}

void SitesPage::loadLastSurvivalSite() {
    fillLastFieldCombo();
    QComboBox* combo = ui->lastFieldCombo;
    // numMainSites is stored one-based, so a stored 3 selects index 2 when the combo holds at
    // least three entries. A missing, zero or too large value falls back to the last entry, which
    // is -1 on an empty combo.
    const int stored = ZandorSettings::instance().getInt(Key::NumMainSites) - 1;
    combo->setCurrentIndex(stored >= 0 && stored < combo->count() ? stored : combo->count() - 1);
}

void SitesPage::storeJuvenileSites() const {
    juvenileSites->store(Key::HistField);
}

void SitesPage::storeAdultSites() const {
    adultSites->store(Key::AdultField);
}

void SitesPage::storeLastSurvivalSite() const {
    ZandorSettings::instance().add(Key::NumMainSites,
                                   std::to_string(ui->lastFieldCombo->currentIndex() + 1));
}

void SitesPage::refreshSitesTab() {
    const SitesConfig& config = SitesConfig::instance();
    std::vector<std::pair<QString, int>> juvenile, adult;
    // The index kept as item data is the site's SitesConfig position, not its label, so sites
    // whose labels coincide still resolve to different sites. Indices with no site are skipped.
    for (int i = 0; i < static_cast<int>(config.sites().size()); ++i) {
        const Site* site = config.siteByIndex(i);
        if (!site)
            continue;
        const QString label = SiteLists::siteLabel(site->name);
        if (site->hasStage(Stage::Juvenile))
            juvenile.emplace_back(label, i);
        if (site->hasStage(Stage::Adult))
            adult.emplace_back(label, i);
    }
    const auto fill = [](QComboBox* combo, std::vector<std::pair<QString, int>>& labels) {
        // The stable sort by label keeps configuration order among equal labels, which siteLabel's
        // cut at the first blank from position 30 can produce for long names sharing a start.
        std::stable_sort(labels.begin(), labels.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        combo->clear();
        for (const auto& [label, index] : labels)
            combo->addItem(label, index);
    };
    fill(ui->histFieldCombo, juvenile);
    fill(ui->adultSiteCombo, adult);
    refreshLastFieldCombo();
}

void SitesPage::fillLastFieldCombo() {
    ui->lastFieldCombo->clear();
    ui->lastFieldCombo->addItems(SiteLists::lastFieldEntries(
        juvenileSites->entries(), adultSites->entries(), ui->siteRelCheckBox->isChecked()));
}

void SitesPage::refreshLastFieldCombo() {
    QComboBox* combo = ui->lastFieldCombo;
    // An empty combo gives a null string, so nothing is searched for below.
    const QString remembered = combo->count() ? combo->currentText() : QString();
    fillLastFieldCombo();
    const int index = remembered.isNull()
                          ? -1
                          : combo->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // When the remembered text is gone, the last entry is chosen. Example: juvenile A, B, C
    // without site release give "A (J)", "B (J)"; with "B (J)" chosen and B removed, the entries
    // become "A (J)" alone, findText fails, and index 0 is chosen.
    combo->setCurrentIndex(index >= 0 ? index : combo->count() - 1);
}

// The full name of the site that the combo's entry stands for (an empty entry when the
// combo is empty), also when the list holds it already.
void SitesPage::addChosenSite(QComboBox* combo, QListWidget* list) {
    const Site* site = combo->count()
                           ? SitesConfig::instance().siteByIndex(combo->currentData().toInt())
                           : nullptr;
    // An index that siteByIndex no longer resolves also adds an empty entry.
    list->addItem(site ? latin1(site->name) : QString());
    // The new entry can change the last-field entries, so the combo is rebuilt.
    refreshLastFieldCombo();
}
