#include "app/editor/TransPage.h"

#include "app/common/Latin1.h"
#include "app/editor/SiteListBox.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"
#include "ui_TransPage.h"

#include <algorithm>

using Key = ZandorSettings::Key;

TransPage::TransPage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TransPage>()) {
    ui->setupUi(this);
    transportSites = new SiteListBox(ui->transSiteList, SiteListBox::RemoveOnly);
    connect(ui->addTransSiteButton, &QPushButton::clicked, this, &TransPage::addTransportSite);
    // Upstream first.
    connect(ui->sortTransSitesButton, &QPushButton::clicked, this,
            [this] { transportSites->sort(false); });
}

TransPage::~TransPage() = default;

void TransPage::loadTransportSites() {
    transportSites->load(Key::TransSite);
}

void TransPage::storeTransportSites() const {
    // A list whose entries name no site stores "none" as an empty one does: with no value
    // at all the next load would bring back the four default transport sites.
    if (transportSites->store(Key::TransSite) == 0)
        ZandorSettings::instance().add(Key::TransSite, "none");
}

void TransPage::refreshTransSiteCombo() {
    QStringList names;
    for (const char* code : {"gr", "go", "lm", "mc"})
        if (const Site* site = SitesConfig::instance().findSite(code, false))
            names << latin1(site->name);
    std::sort(names.begin(), names.end());
    ui->transComboBox->clear();
    ui->transComboBox->addItems(names);
}

void TransPage::addTransportSite() {
    const QString name = ui->transComboBox->currentText();
    if (ui->transSiteList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        ui->transSiteList->addItem(name);
}
