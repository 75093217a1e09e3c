#include "app/editor/ConfigWidgetImpl.h"

#include "app/common/Latin1.h"
#include "app/common/TextWindowSimple.h"
#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"
#include "ui_ConfigWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QtGlobal>

#include <iterator>

namespace {
using Key = ZandorSettings::Key;

// How a bound widget shows its key's first value.
enum class Shown {
    // A box is checked exactly when the value is "1" and stores "1" or "0"; a field shows
    // the text as it stands; a combo makes the entry with that text current, or else puts
    // the text in place of the current entry's.
    AsStored,
    // A box checked exactly when the value is not "1", which stores "0" when checked.
    Inverted,
    // A combo whose current entry changes only to an entry with exactly that text.
    KnownEntry,
    // A radio button left as it is while the row above, the other button of its pair, is
    // "1" too: a file with both route switches on has always shown "Last route".
    LosesTie,
    // A field shown as stored, stored without the blanks around its text: a date or a
    // year pasted from elsewhere often brings a blank or a tab along.
    Trimmed,
};

struct Binding {
    int key;
    const char* widget; // object name; null: the page's own code loads and stores the key
    Shown shown = Shown::AsStored;
};

// Every run setting the editor writes, in the order updateSettings writes them: a saved
// run configuration lists its elements in this order. updateWidget loads them in the same
// order, so that the form's links (the steelhead box selecting the migration year, for
// one) act on what was loaded before them.
const Binding bindings[] = {
    {Key::GroupRuns, nullptr},
    {Key::RunsTable, nullptr},
    {Key::FilterByFileType, "fileFilterSwitch"},
    {Key::DataDir, "dataDirEdit"},
    {Key::OutputDir, "outDirEdit"},
    {Key::OutPrefix, "outPrefixEdit"},
    {Key::DravoFileSwitch, "dravoFileCheckBox"},
    {Key::ErrorsFileSwitch, "errorsFileCheckBox"},
    {Key::DdFileSwitch, "detectionDateFileCheckBox"},
    {Key::TtFileSwitch, "travelTimeFileCheckBox"},
    {Key::SequenceFileSwitch, "sequenceFileCheckBox"},
    {Key::LengthCovSwitch, "lengthCovCheckBox"},
    {Key::ZeroCovariateSwitch, "zeroCovariateCheckBox"},
    {Key::NullCovariateSwitch, "nullCovariateCheckBox"},
    {Key::OutputFormat, "dravoVersionCombo", Shown::KnownEntry},
    {Key::SiteRel, "siteRelCheckBox"},
    {Key::HistField, nullptr},
    {Key::AdultField, nullptr},
    {Key::NumMainSites, nullptr},
    {Key::Species, "speciesCombo"},
    {Key::Run, "runCombo"},
    {Key::RearType, "rearTypeCombo"},
    {Key::AdultModeSwitch, "assumeJuvenileCheckBox", Shown::Inverted},
    {Key::JuvenileCutoffSwitch, "juvCutoffRadio"},
    {Key::MigrationYearSwitch, "migrationYearRadio"},
    {Key::JuvenileCutoffDate, "juvCutoffEdit", Shown::Trimmed},
    {Key::MigrationYear, "migrYearEdit", Shown::Trimmed},
    {Key::RemoveJacks, "removeJacksCheckBox"},
    {Key::CombineJacks, "combineJacksCheckBox"},
    {Key::LastRouteSwitch, "lastRouteRadio"},
    {Key::AnyRouteSwitch, "anyRouteRadio", Shown::LosesTie},
    {Key::RemoveResidualizers, "removeResSwitch"},
    {Key::ResCutoffSwitch, "resCutoffCheckBox"},
    {Key::ResCutoffDate, "resCutoffEdit", Shown::Trimmed},
    {Key::UseSteelheadYear, "steelheadYearCB"},
    {Key::TransSite, nullptr},
    {Key::RemovalTrumpsSwitch, "removalTrumpsRadio"},
    {Key::LastOutcomeSwitch, "lastDetectionRadio"},
    {Key::IgnoreReRecap, "ignoreReRecapsCheckBox"},
    {Key::TagCheck, "tagCheckBox", Shown::Inverted},
    {Key::SingleCoilSwitch, "singleCoilCheckBox"},
    {Key::Warnings, "warningsCheckBox"},
    {Key::SampTransSwitch, "sampTransCheckBox"},
};

// One keyboard order runs through the seven pages: each page's stops follow the last stop
// of the page before. The page shown on a change of tab takes the focus at the first of its
// stops that follows the widget that had it.
const char* const tabStops[] = {"fileFilterSwitch",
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

ZandorSettings& settings() {
    return ZandorSettings::instance();
}

void showChoice(QComboBox* combo, const QString& value, Shown shown) {
    const int index = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else if (shown != Shown::KnownEntry)
        combo->setItemText(combo->currentIndex(), value);
}
} // namespace

ConfigWidgetImpl::ConfigWidgetImpl(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), ui(std::make_unique<Ui::ConfigWidget>()) {
    ui->setupUi(this);
    ui->runSetup->setPromptParent(this);
    for (std::size_t i = 1; i < std::size(tabStops); ++i)
        setTabOrder(findChild<QWidget*>(QString::fromLatin1(tabStops[i - 1])),
                    findChild<QWidget*>(QString::fromLatin1(tabStops[i])));
    for (const Binding& row : bindings) {
        QWidget* widget = nullptr;
        if (row.widget) {
            widget = findChild<QWidget*>(QString::fromLatin1(row.widget));
            if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QLineEdit*>(widget) &&
                !qobject_cast<QComboBox*>(widget))
                qFatal("ConfigWidgetImpl: no box, field or combo named %s", row.widget);
        }
        boundWidgets.push_back(widget);
    }

    updateWidget();
    ui->sites->refreshSitesTab();
    versionComboChanged();

    connect(ui->tabWidget, &QTabWidget::currentChanged, this,
            [this](int index) { refreshTab(ui->tabWidget->widget(index)); });
    connect(ui->files, &FilesPage::outputFormatChanged, this,
            &ConfigWidgetImpl::versionComboChanged);
    connect(ui->runSetup, &RunSetupPage::dataDirChanged, this, &ConfigWidgetImpl::dataDirChanged);
    connect(ui->runSetup, &RunSetupPage::outputDirChanged, this,
            &ConfigWidgetImpl::outputDirChanged);
}

ConfigWidgetImpl::~ConfigWidgetImpl() = default;

std::vector<int> ConfigWidgetImpl::boundKeys() {
    std::vector<int> keys;
    for (const Binding& row : bindings)
        keys.push_back(row.key);
    return keys;
}

int ConfigWidgetImpl::numRuns() const {
    return ui->runSetup->numRuns();
}

void ConfigWidgetImpl::updateWidget() {
    const ZandorSettings& s = settings();
    for (std::size_t i = 0; i < std::size(bindings); ++i) {
        const Binding& row = bindings[i];
        QWidget* widget = boundWidgets[i];
        if (!widget) {
            exchangeByPage(row.key, false);
        } else if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
            if (row.shown != Shown::LosesTie || !s.getBool(bindings[i - 1].key))
                box->setChecked(s.getBool(row.key) != (row.shown == Shown::Inverted));
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            field->setText(latin1(s.getString(row.key)));
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            showChoice(combo, latin1(s.getString(row.key)), row.shown);
        }
    }
    // A load that switches the length box on runs its link to the removal boxes, which
    // must stay off under TALLEN all the same.
    if (ui->files->outputFormat() == "TALLEN")
        versionComboChanged();
    ui->runSetup->updateAllDataLists();
}

void ConfigWidgetImpl::updateSettings() {
    ZandorSettings& s = settings();
    s.clearUnfixed();
    for (std::size_t i = 0; i < std::size(bindings); ++i) {
        const Binding& row = bindings[i];
        QWidget* widget = boundWidgets[i];
        if (!widget)
            exchangeByPage(row.key, true);
        else if (auto* box = qobject_cast<QAbstractButton*>(widget))
            s.addBool(row.key, box->isChecked() != (row.shown == Shown::Inverted));
        else if (auto* field = qobject_cast<QLineEdit*>(widget))
            s.add(row.key, latin1Bytes(row.shown == Shown::Trimmed ? field->text().trimmed()
                                                                   : field->text()));
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            s.add(row.key, latin1Bytes(combo->currentText()));
    }
    updateMimeFactory();
}

// The rows that no single widget shows: their page's own code loads or stores them.
void ConfigWidgetImpl::exchangeByPage(int key, bool storing) {
    RunSetupPage* runSetup = ui->runSetup;
    SitesPage* sites = ui->sites;
    switch (key) {
    case Key::GroupRuns:
        if (storing) // loaded with the runs, whose number it follows
            runSetup->storeGroupRuns();
        break;
    case Key::RunsTable:
        storing ? runSetup->storeRuns() : runSetup->loadRuns();
        break;
    case Key::HistField:
        storing ? sites->storeJuvenileSites() : sites->loadJuvenileSites();
        break;
    case Key::AdultField:
        storing ? sites->storeAdultSites() : sites->loadAdultSites();
        break;
    case Key::NumMainSites:
        storing ? sites->storeLastSurvivalSite() : sites->loadLastSurvivalSite();
        break;
    case Key::TransSite:
        storing ? ui->trans->storeTransportSites() : ui->trans->loadTransportSites();
        break;
    default:
        break;
    }
}

void ConfigWidgetImpl::apply() {
    updateSettings();
}

void ConfigWidgetImpl::doApplyButton() {
    updateSettings();
}

void ConfigWidgetImpl::restoreDefaults() {
    settings().setDefaults(true);
    updateWidget();
}

// Text windows look a file named without a folder up in the output folder, then the data
// folder.
void ConfigWidgetImpl::updateMimeFactory() {
    TextWindowSimple::setSharedSearchPaths({fileNameOf(settings().getString(Key::OutputDir)),
                                            fileNameOf(settings().getString(Key::DataDir))});
}

void ConfigWidgetImpl::versionComboChanged() {
    // "TALLEN" takes no covariates and has one pass per run: there is nothing to combine.
    const bool dravo = ui->files->outputFormat() != "TALLEN";
    ui->files->allowCovariates(dravo);
    ui->runSetup->allowCombining(dravo);
}

void ConfigWidgetImpl::refreshTab(QWidget* page) {
    if (page == ui->runSetup)
        ui->runSetup->updateAllDataLists();
    else if (page == ui->sites)
        ui->sites->refreshSitesTab();
    else if (page == ui->trans)
        ui->trans->refreshTransSiteCombo();
}

void ConfigWidgetImpl::doCurrentChanged(QWidget* page) {
    refreshTab(page);
}

void ConfigWidgetImpl::updateAllDataLists() {
    ui->runSetup->updateAllDataLists();
}

void ConfigWidgetImpl::refreshSitesTab() {
    ui->sites->refreshSitesTab();
}
