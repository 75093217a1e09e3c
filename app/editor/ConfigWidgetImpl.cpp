#include "app/editor/ConfigWidgetImpl.h"

#include "app/common/Prompts.h"
#include "app/common/TextWindowSimple.h"
#include "app/editor/Latin1Validator.h"
#include "app/editor/RunChecks.h"
#include "app/editor/SiteLists.h"
#include "config/FileNameEncoding.h"
#include "config/SitesConfig.h"
#include "config/Stage.h"
#include "config/ZandorSettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {
using Key = ZandorSettings::Key;

ZandorSettings& settings() {
    return ZandorSettings::instance();
}

QString text(const std::string& bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string bytes(const QString& text) {
    const QByteArray latin1 = text.toLatin1();
    return std::string(latin1.constData(), static_cast<std::size_t>(latin1.size()));
}

// A folder field's text (Latin-1, as the setting holds it) as Qt's file classes take it.
QString folderPath(const QLineEdit* field) {
    return fileNameOf(bytes(field->text()));
}

QString setting(int key) {
    return text(settings().getString(key));
}

void store(int key, const QString& value) {
    settings().add(key, bytes(value));
}

void storeBool(int key, bool flag) {
    settings().addBool(key, flag);
}

// The entry with that text becomes current; an unknown text replaces the current entry's.
void showChoice(QComboBox* combo, const QString& value) {
    const int index = combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else
        combo->setItemText(combo->currentIndex(), value);
}

const Site* findSite(const QString& textOrCode) {
    return SitesConfig::instance().findSite(bytes(textOrCode), false);
}

QStringList entries(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Returns how many codes were stored.
int storeSiteCodes(int key, const QListWidget* list) {
    int stored = 0;
    for (const QString& entry : entries(list))
        if (const Site* site = findSite(entry)) {
            settings().add(key, site->code);
            ++stored;
        }
    return stored;
}

// Appends, by full name, the sites that the values name; values naming none are skipped.
void loadSiteList(QListWidget* list, int key) {
    list->clear();
    for (const std::string& value : settings().getList(key))
        if (value != "none")
            if (const Site* site = SitesConfig::instance().findSite(value, false))
                list->addItem(text(site->name));
}

// An ampersand in a file name is shown, not taken as a shortcut mark.
QString menuText(const QString& name) {
    QString shown = name;
    return shown.replace('&', "&&");
}

const int runColumns = 5;
const int nameColumn = 0;
// The fields whose text becomes a file name, as the refusal box names them.
const QString inputFolderField = QStringLiteral("Input folder");
const QString outputFolderField = QStringLiteral("Output folder");
// The accepted population name of a row, for refusing an edit that empties it.
const int acceptedNameRole = Qt::UserRole + 1;
} // namespace

ConfigWidgetImpl::ConfigWidgetImpl(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags) {
    setupUi(this);

    // The folders, the prefix and the population name become file names: they hold Latin-1
    // text only, and an edit that the validator refuses is explained once it is over.
    const std::pair<QLineEdit*, QString> nameFields[] = {
        {dataDirEdit, inputFolderField},
        {outDirEdit, outputFolderField},
        {outPrefixEdit, QStringLiteral("Output prefix")},
        {runNameEdit, RunChecks::columnField(nameColumn)}};
    for (const auto& [field, fieldName] : nameFields) {
        auto* validator = new Latin1Validator(field);
        field->setValidator(validator);
        connect(
            field, &QLineEdit::inputRejected, this,
            [this, validator, fieldName = fieldName] {
                const QString refused = validator->takeRefusedText();
                if (!refused.isEmpty())
                    refuseName(RunChecks::notLatin1Message(fieldName, refused));
            },
            Qt::QueuedConnection);
    }

    tagFileMenu = new QMenu(runsTable);
    obsFileMenu = new QMenu(runsTable);
    recapFileMenu = new QMenu(runsTable);
    mortFileMenu = new QMenu(runsTable);

    updateWidget();
    refreshSitesTab();

    runsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    const char* actionTexts[] = {"Remove", "Move Up", "Move Down"};
    for (int i = 0; i < 3; ++i)
        listActions[i] = new QAction(QString::fromLatin1(actionTexts[i]), this);
    histFieldMenu = new QMenu(histFieldList);
    adultSiteMenu = new QMenu(adultSiteList);
    transSiteMenu = new QMenu(transSiteList);
    for (int i = 0; i < 3; ++i) {
        histFieldMenu->addAction(listActions[i]);
        adultSiteMenu->addAction(listActions[i]);
    }
    transSiteMenu->addAction(listActions[0]);

    // Only the population name is edited in place; the files come from the cell menus.
    runsTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::SelectedClicked |
                               QAbstractItemView::EditKeyPressed);
    runsTable->setHorizontalHeaderLabels(
        {"Population Name", "Tag File", "Interrogation File", "Recapture File", "Mortality File"});

    versionComboChanged();

    connect(outDirButton, &QPushButton::clicked, this, &ConfigWidgetImpl::outDirButtonClicked);
    connect(dataDirButton, &QPushButton::clicked, this, &ConfigWidgetImpl::dataDirButtonClicked);
    connect(tabWidget, &QTabWidget::currentChanged, this,
            [this](int index) { refreshTab(tabWidget->widget(index)); });
    runsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(runsTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex index = runsTable->indexAt(pos);
        doContextMenuRequested(index.row(), index.column(),
                               runsTable->viewport()->mapToGlobal(pos));
    });
    connectListMenu(histFieldList, &ConfigWidgetImpl::doHistFieldListMenu);
    connectListMenu(transSiteList, &ConfigWidgetImpl::doTransSiteListMenu);
    connectListMenu(adultSiteList, &ConfigWidgetImpl::doAdultSiteListMenu);
    connect(addRunButton, &QPushButton::clicked, this, &ConfigWidgetImpl::doAddRunButton);
    connect(addHistFieldButton, &QPushButton::clicked, this,
            &ConfigWidgetImpl::doAddHistFieldButton);
    connect(addAdultSiteButton, &QPushButton::clicked, this,
            &ConfigWidgetImpl::doAddAdultSiteButton);
    connect(addTransSiteButton, &QPushButton::clicked, this,
            &ConfigWidgetImpl::doAddTransSiteButton);
    connect(sortJuvenileSitesButton, &QPushButton::clicked, this,
            &ConfigWidgetImpl::sortJuvenileSitesList);
    connect(sortAdultSitesButton, &QPushButton::clicked, this,
            &ConfigWidgetImpl::sortAdultSitesList);
    connect(sortTransSitesButton, &QPushButton::clicked, this,
            &ConfigWidgetImpl::sortTransSitesList);
    connect(deleteRunButton, &QPushButton::clicked, this, &ConfigWidgetImpl::doDeleteRunButton);
    connect(dataDirEdit, &QLineEdit::textChanged, this, &ConfigWidgetImpl::emitDataDirChanged);
    connect(juvCutoffRadio, &QRadioButton::toggled, juvCutoffEdit, &QLineEdit::setEnabled);
    connect(migrationYearRadio, &QRadioButton::toggled, migrYearEdit, &QLineEdit::setEnabled);
    connect(outDirEdit, &QLineEdit::textChanged, this, &ConfigWidgetImpl::emitOutputDirChanged);
    connect(fileFilterSwitch, &QCheckBox::toggled, this, &ConfigWidgetImpl::updateAllDataLists);
    connect(dravoVersionCombo, &QComboBox::currentIndexChanged, this,
            &ConfigWidgetImpl::versionComboChanged);
    connect(siteRelCheckBox, &QCheckBox::clicked, this,
            &ConfigWidgetImpl::onRelSiteCheckBoxClicked);
    connect(runsTable, &QTableWidget::itemChanged, this, &ConfigWidgetImpl::onRunCellChanged);

    migrYearEdit->setEnabled(migrationYearRadio->isChecked());
    juvCutoffEdit->setEnabled(juvCutoffRadio->isChecked());
}

ConfigWidgetImpl::~ConfigWidgetImpl() = default;

void ConfigWidgetImpl::connectListMenu(QListWidget* list,
                                       void (ConfigWidgetImpl::*slot)(QListWidgetItem*,
                                                                      const QPoint&)) {
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list, &QWidget::customContextMenuRequested, this,
            [this, list, slot](const QPoint& pos) {
                (this->*slot)(list->itemAt(pos), list->viewport()->mapToGlobal(pos));
            });
}

// ---- Loading and storing ----

void ConfigWidgetImpl::updateWidget() {
    ZandorSettings& s = settings();
    loadRunsTable();

    if (numRuns_ >= 2) {
        groupRunsCheckBox->setEnabled(true);
        groupRunsCheckBox->setChecked(s.getBool(Key::GroupRuns));
    } else {
        groupRunsCheckBox->setChecked(false);
        groupRunsCheckBox->setEnabled(false);
    }

    fileFilterSwitch->setChecked(s.getBool(Key::FilterByFileType));
    dataDirEdit->setText(setting(Key::DataDir));
    outDirEdit->setText(setting(Key::OutputDir));
    outPrefixEdit->setText(setting(Key::OutPrefix));

    const std::pair<QCheckBox*, int> outputs[] = {
        {dravoFileCheckBox, Key::DravoFileSwitch},
        {errorsFileCheckBox, Key::ErrorsFileSwitch},
        {detectionDateFileCheckBox, Key::DdFileSwitch},
        {travelTimeFileCheckBox, Key::TtFileSwitch},
        {sequenceFileCheckBox, Key::SequenceFileSwitch},
        {lengthCovCheckBox, Key::LengthCovSwitch},
        {zeroCovariateCheckBox, Key::ZeroCovariateSwitch},
        {nullCovariateCheckBox, Key::NullCovariateSwitch}};
    for (const auto& [box, key] : outputs)
        box->setChecked(s.getBool(key));

    const QString format = setting(Key::OutputFormat);
    if (format == "DRAVO1" || format == "DRAVO2" || format == "TALLEN")
        dravoVersionCombo->setCurrentIndex(dravoVersionCombo->findText(format));
    // A load that switches the length box on runs its link to the removal boxes, which
    // must stay off under TALLEN all the same.
    if (dravoVersionCombo->currentText() == "TALLEN")
        versionComboChanged();

    siteRelCheckBox->setChecked(s.getBool(Key::SiteRel));
    refreshHistLists();

    showChoice(speciesCombo, setting(Key::Species));
    showChoice(runCombo, setting(Key::Run));
    showChoice(rearTypeCombo, setting(Key::RearType));

    assumeJuvenileCheckBox->setChecked(!s.getBool(Key::AdultModeSwitch));
    juvCutoffRadio->setChecked(s.getBool(Key::JuvenileCutoffSwitch));
    migrationYearRadio->setChecked(s.getBool(Key::MigrationYearSwitch));
    juvCutoffEdit->setText(setting(Key::JuvenileCutoffDate));
    migrYearEdit->setText(setting(Key::MigrationYear));
    anyRouteRadio->setChecked(s.getBool(Key::AnyRouteSwitch));
    lastRouteRadio->setChecked(s.getBool(Key::LastRouteSwitch));
    removeJacksCheckBox->setChecked(s.getBool(Key::RemoveJacks));
    combineJacksCheckBox->setChecked(s.getBool(Key::CombineJacks));
    removeResSwitch->setChecked(s.getBool(Key::RemoveResidualizers));
    resCutoffCheckBox->setChecked(s.getBool(Key::ResCutoffSwitch));
    resCutoffEdit->setText(setting(Key::ResCutoffDate));
    steelheadYearCB->setChecked(s.getBool(Key::UseSteelheadYear));

    refreshTransSitesList();

    removalTrumpsRadio->setChecked(s.getBool(Key::RemovalTrumpsSwitch));
    lastDetectionRadio->setChecked(s.getBool(Key::LastOutcomeSwitch));
    tagCheckBox->setChecked(!s.getBool(Key::TagCheck));
    ignoreReRecapsCheckBox->setChecked(s.getBool(Key::IgnoreReRecap));
    singleCoilCheckBox->setChecked(s.getBool(Key::SingleCoilSwitch));
    warningsCheckBox->setChecked(s.getBool(Key::Warnings));
    sampTransCheckBox->setChecked(s.getBool(Key::SampTransSwitch));

    updateAllDataLists();
}

void ConfigWidgetImpl::updateSettings() {
    ZandorSettings& s = settings();
    s.clearUnfixed();

    storeBool(Key::GroupRuns, groupRunsCheckBox->isChecked());
    for (int row = 0; row < numRuns_; ++row)
        for (int col = 0; col < runColumns; ++col) {
            const QTableWidgetItem* item = runsTable->item(row, col);
            const QString cell = item ? item->text() : QString();
            s.add(Key::RunsTable, bytes(cell));
        }
    storeBool(Key::FilterByFileType, fileFilterSwitch->isChecked());
    store(Key::DataDir, dataDirEdit->text());
    store(Key::OutputDir, outDirEdit->text());
    store(Key::OutPrefix, outPrefixEdit->text());
    storeBool(Key::DravoFileSwitch, dravoFileCheckBox->isChecked());
    storeBool(Key::ErrorsFileSwitch, errorsFileCheckBox->isChecked());
    storeBool(Key::DdFileSwitch, detectionDateFileCheckBox->isChecked());
    storeBool(Key::TtFileSwitch, travelTimeFileCheckBox->isChecked());
    storeBool(Key::SequenceFileSwitch, sequenceFileCheckBox->isChecked());
    storeBool(Key::LengthCovSwitch, lengthCovCheckBox->isChecked());
    storeBool(Key::ZeroCovariateSwitch, zeroCovariateCheckBox->isChecked());
    storeBool(Key::NullCovariateSwitch, nullCovariateCheckBox->isChecked());
    store(Key::OutputFormat, dravoVersionCombo->currentText());
    storeBool(Key::SiteRel, siteRelCheckBox->isChecked());
    storeSiteCodes(Key::HistField, histFieldList);
    storeSiteCodes(Key::AdultField, adultSiteList);
    store(Key::NumMainSites, QString::number(lastFieldCombo->currentIndex() + 1));
    store(Key::Species, speciesCombo->currentText());
    store(Key::Run, runCombo->currentText());
    store(Key::RearType, rearTypeCombo->currentText());
    storeBool(Key::AdultModeSwitch, !assumeJuvenileCheckBox->isChecked());
    storeBool(Key::JuvenileCutoffSwitch, juvCutoffRadio->isChecked());
    storeBool(Key::MigrationYearSwitch, migrationYearRadio->isChecked());
    store(Key::JuvenileCutoffDate, juvCutoffEdit->text());
    store(Key::MigrationYear, migrYearEdit->text());
    storeBool(Key::RemoveJacks, removeJacksCheckBox->isChecked());
    storeBool(Key::CombineJacks, combineJacksCheckBox->isChecked());
    storeBool(Key::LastRouteSwitch, lastRouteRadio->isChecked());
    storeBool(Key::AnyRouteSwitch, anyRouteRadio->isChecked());
    storeBool(Key::RemoveResidualizers, removeResSwitch->isChecked());
    storeBool(Key::ResCutoffSwitch, resCutoffCheckBox->isChecked());
    store(Key::ResCutoffDate, resCutoffEdit->text());
    storeBool(Key::UseSteelheadYear, steelheadYearCB->isChecked());
    // A list whose entries name no site stores "none" as an empty one does: with no value
    // at all the next load would bring back the four default transport sites.
    if (storeSiteCodes(Key::TransSite, transSiteList) == 0)
        s.add(Key::TransSite, "none");
    storeBool(Key::RemovalTrumpsSwitch, removalTrumpsRadio->isChecked());
    storeBool(Key::LastOutcomeSwitch, lastDetectionRadio->isChecked());
    storeBool(Key::IgnoreReRecap, ignoreReRecapsCheckBox->isChecked());
    storeBool(Key::TagCheck, !tagCheckBox->isChecked());
    storeBool(Key::SingleCoilSwitch, singleCoilCheckBox->isChecked());
    storeBool(Key::Warnings, warningsCheckBox->isChecked());
    storeBool(Key::SampTransSwitch, sampTransCheckBox->isChecked());

    updateMimeFactory();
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
    if (dravoVersionCombo->currentText() == "TALLEN") {
        for (QWidget* box : {static_cast<QWidget*>(lengthCovCheckBox),
                             static_cast<QWidget*>(zeroCovariateCheckBox),
                             static_cast<QWidget*>(nullCovariateCheckBox),
                             static_cast<QWidget*>(groupRunsCheckBox)})
            box->setEnabled(false);
        return;
    }
    lengthCovCheckBox->setEnabled(true);
    groupRunsCheckBox->setEnabled(true);
    zeroCovariateCheckBox->setEnabled(lengthCovCheckBox->isChecked());
    nullCovariateCheckBox->setEnabled(lengthCovCheckBox->isChecked());
}

void ConfigWidgetImpl::refreshTab(QWidget* page) {
    if (!page)
        return;
    const QString name = page->objectName();
    if (name == "runSetup")
        updateAllDataLists();
    else if (name == "sites")
        refreshSitesTab();
    else if (name == "trans")
        refreshTransSiteCombo();
}

void ConfigWidgetImpl::doCurrentChanged(QWidget* page) {
    refreshTab(page);
}

// ---- Runs table ----

void ConfigWidgetImpl::setRunCell(int row, int col, const QString& cellText) {
    auto* item = new QTableWidgetItem(cellText);
    if (col == nameColumn)
        item->setData(acceptedNameRole, cellText);
    else
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    const QSignalBlocker blocker(runsTable);
    runsTable->setItem(row, col, item);
}

void ConfigWidgetImpl::loadRunsTable() {
    runsTable->setRowCount(0);
    numRuns_ = 0;
    const std::vector<std::string> values = settings().getList(Key::RunsTable);
    const int complete = static_cast<int>(values.size()) / runColumns;
    runsTable->setRowCount(std::max(settings().runCount(), complete));
    for (int row = 0; row < complete; ++row) {
        for (int col = 0; col < runColumns; ++col) {
            const std::string& value = values[static_cast<std::size_t>(row * runColumns + col)];
            setRunCell(row, col, text(value));
        }
        ++numRuns_;
    }
}

void ConfigWidgetImpl::onRunCellChanged(QTableWidgetItem* item) {
    if (item->column() != nameColumn || item->row() >= numRuns_)
        return;
    const QSignalBlocker blocker(runsTable);
    // An empty name would end the stored runs list; a name another run has would make the
    // two runs write the same output files, the later over the earlier. Either is refused.
    // So is a name that the run settings cannot hold.
    RunChecks::Result refused;
    if (item->text().isEmpty())
        refused.problem = RunChecks::Problem::NoName;
    else if (RunChecks::hasPopulation(definedRuns(item->row()), item->text()))
        refused.problem = RunChecks::Problem::DuplicateName;
    else if (firstNonLatin1(item->text()) >= 0)
        refused = {RunChecks::Problem::NotLatin1, -1, nameColumn, item->text()};
    if (refused.problem == RunChecks::Problem::None) {
        item->setData(acceptedNameRole, item->text());
        return;
    }
    item->setText(item->data(acceptedNameRole).toString());
    // The box waits until the editor has closed, so that it cannot commit a second time.
    QTimer::singleShot(0, this, [this, message = refused.message()] { refuseName(message); });
}

void ConfigWidgetImpl::refuseName(const QString& message) {
    Prompts::information(this, "Zandor", message);
}

std::vector<RunChecks::Run> ConfigWidgetImpl::definedRuns(int skipRow) const {
    std::vector<RunChecks::Run> runs;
    for (int row = 0; row < numRuns_; ++row) {
        if (row == skipRow)
            continue;
        RunChecks::Run run;
        for (int col = 0; col < runColumns; ++col) {
            const QTableWidgetItem* item = runsTable->item(row, col);
            run << (item ? item->text() : QString());
        }
        runs.push_back(run);
    }
    return runs;
}

void ConfigWidgetImpl::doAddRunButton() {
    const std::vector<RunChecks::Run> runs = definedRuns();
    const RunChecks::Run candidate = {runNameEdit->text(), tagCombo->currentText(),
                                      obsCombo->currentText(), recapCombo->currentText(),
                                      mortCombo->currentText()};
    const RunChecks::Result result = RunChecks::check(runs, candidate);
    if (result.problem != RunChecks::Problem::None) {
        Prompts::information(this, "Zandor", result.message());
        switch (result.problem) {
        case RunChecks::Problem::NoName:
        case RunChecks::Problem::DuplicateName:
            runNameEdit->setFocus();
            break;
        case RunChecks::Problem::NoTagFile:
            tagCombo->setFocus();
            break;
        case RunChecks::Problem::NoObsFile:
            obsCombo->setFocus();
            break;
        default:
            break;
        }
        return;
    }
    runsTable->insertRow(numRuns_);
    for (int col = 0; col < runColumns; ++col)
        setRunCell(numRuns_, col, candidate[col]);
    ++numRuns_;
    if (numRuns_ >= 2) {
        groupRunsCheckBox->setChecked(settings().getBool(Key::GroupRuns));
        // "TALLEN" has one pass per run: there is nothing to combine.
        groupRunsCheckBox->setEnabled(dravoVersionCombo->currentText() != "TALLEN");
    }
}

void ConfigWidgetImpl::doDeleteRunButton() {
    std::vector<int> rows;
    for (const QModelIndex& index : runsTable->selectionModel()->selectedIndexes())
        if (index.row() < numRuns_)
            rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        runsTable->removeRow(*row);
        --numRuns_;
    }
    if (!rows.empty() && numRuns_ < 2) {
        groupRunsCheckBox->setChecked(false);
        groupRunsCheckBox->setEnabled(false);
    }
}

void ConfigWidgetImpl::doContextMenuRequested(int row, int col, const QPoint& pos) {
    if (row < 0 || row >= numRuns_)
        return;
    QMenu* const menus[] = {nullptr, tagFileMenu, obsFileMenu, recapFileMenu, mortFileMenu};
    if (col >= 1 && col < runColumns)
        execRunsTableMenu(pos, menus[col], row, col);
}

void ConfigWidgetImpl::execRunsTableMenu(const QPoint& pos, QMenu* menu, int row, int col) {
    QAction* chosen = Prompts::current().execMenu(menu, pos);
    if (!chosen)
        return;
    const QString name = chosen->data().toString();
    if (firstNonLatin1(name) >= 0)
        refuseName(RunChecks::notLatin1Message(RunChecks::columnField(col), name));
    else
        setRunCell(row, col, name);
}

// ---- Folders and data files ----

void ConfigWidgetImpl::chooseFolder(QLineEdit* field, const QString& fieldName) {
    const QString start = QFileInfo(folderPath(field)).isDir() ? folderPath(field) : lastFolder;
    const QString folder = Prompts::existingDirectory(nullptr, QString(), start);
    if (folder.isEmpty())
        return;
    // The field shows, and the setting keeps, the Latin-1 text of the folder's name.
    std::string name;
    if (!settingTextOf(folder, name)) {
        refuseName(RunChecks::notLatin1Message(fieldName, folder));
        return;
    }
    field->setText(text(name));
    lastFolder = folder;
}

void ConfigWidgetImpl::dataDirButtonClicked() {
    chooseFolder(dataDirEdit, inputFolderField);
}

void ConfigWidgetImpl::outDirButtonClicked() {
    chooseFolder(outDirEdit, outputFolderField);
}

void ConfigWidgetImpl::emitDataDirChanged(const QString& folder) {
    if (folder.isEmpty())
        return;
    settings().set(Key::DataDir, bytes(folder));
    updateAllDataLists();
    emit dataDirChanged(folder);
}

void ConfigWidgetImpl::emitOutputDirChanged(const QString& folder) {
    if (folder.isEmpty())
        return;
    settings().set(Key::OutputDir, bytes(folder));
    emit outputDirChanged(folder);
}

void ConfigWidgetImpl::updateAllDataLists() {
    const QString folder = folderPath(dataDirEdit);
    const ZandorSettings& s = settings();
    fillFileCombo(folder, text(s.getString(Key::ObsSuffix)), obsCombo, obsFileMenu, false);
    fillFileCombo(folder, text(s.getString(Key::TagSuffix)), tagCombo, tagFileMenu, false);
    fillFileCombo(folder, text(s.getString(Key::RecapSuffix)), recapCombo, recapFileMenu, true);
    fillFileCombo(folder, text(s.getString(Key::MrtSuffix)), mortCombo, mortFileMenu, true);
}

void ConfigWidgetImpl::fillFileCombo(const QString& folder, const QString& suffix, QComboBox* combo,
                                     QMenu* menu, bool noneFirst) {
    QStringList names;
    if (!folder.isEmpty()) {
        const QString pattern = fileFilterSwitch->isChecked() ? "*." + suffix : "*.*";
        names = QDir(folder).entryList({pattern}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    if (noneFirst)
        names.prepend("none");
    combo->clear();
    combo->addItems(names);
    menu->clear();
    for (const QString& name : names)
        menu->addAction(menuText(name))->setData(name);
}

// ---- Site lists ----

void ConfigWidgetImpl::refreshSitesTab() {
    const SitesConfig& config = SitesConfig::instance();
    std::vector<std::pair<QString, int>> juvenile, adult;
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
        std::stable_sort(labels.begin(), labels.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        combo->clear();
        for (const auto& [label, index] : labels)
            combo->addItem(label, index);
    };
    fill(histFieldCombo, juvenile);
    fill(adultSiteCombo, adult);
    refreshLastFieldCombo();
}

void ConfigWidgetImpl::refreshTransSiteCombo() {
    QStringList names;
    for (const char* code : {"gr", "go", "lm", "mc"})
        if (const Site* site = SitesConfig::instance().findSite(code, false))
            names << text(site->name);
    std::sort(names.begin(), names.end());
    transComboBox->clear();
    transComboBox->addItems(names);
}

void ConfigWidgetImpl::refreshHistLists() {
    loadSiteList(histFieldList, Key::HistField);
    histFieldList->setCurrentRow(histFieldList->count() - 1);
    loadSiteList(adultSiteList, Key::AdultField);
    adultSiteList->setCurrentRow(adultSiteList->count() - 1);
    fillLastFieldCombo(SiteLists::lastFieldEntries(entries(histFieldList), entries(adultSiteList),
                                                   siteRelCheckBox->isChecked()));
    const int stored = settings().getInt(Key::NumMainSites) - 1;
    lastFieldCombo->setCurrentIndex(
        stored >= 0 && stored < lastFieldCombo->count() ? stored : lastFieldCombo->count() - 1);
}

void ConfigWidgetImpl::refreshTransSitesList() {
    loadSiteList(transSiteList, Key::TransSite);
}

void ConfigWidgetImpl::fillLastFieldCombo(const QStringList& candidates) {
    lastFieldCombo->clear();
    lastFieldCombo->addItems(candidates);
}

void ConfigWidgetImpl::refreshLastFieldCombo() {
    const QString remembered = lastFieldCombo->count() ? lastFieldCombo->currentText() : QString();
    fillLastFieldCombo(SiteLists::lastFieldEntries(entries(histFieldList), entries(adultSiteList),
                                                   siteRelCheckBox->isChecked()));
    const int index =
        remembered.isNull()
            ? -1
            : lastFieldCombo->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    lastFieldCombo->setCurrentIndex(index >= 0 ? index : lastFieldCombo->count() - 1);
}

void ConfigWidgetImpl::addChosenSite(QComboBox* combo, QListWidget* list) {
    const Site* site = combo->count()
                           ? SitesConfig::instance().siteByIndex(combo->currentData().toInt())
                           : nullptr;
    list->addItem(site ? text(site->name) : QString());
    refreshLastFieldCombo();
}

void ConfigWidgetImpl::doAddHistFieldButton() {
    addChosenSite(histFieldCombo, histFieldList);
}

void ConfigWidgetImpl::doAddAdultSiteButton() {
    addChosenSite(adultSiteCombo, adultSiteList);
}

void ConfigWidgetImpl::doAddTransSiteButton() {
    const QString name = transComboBox->currentText();
    if (transSiteList->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        transSiteList->addItem(name);
}

void ConfigWidgetImpl::sortSiteListBox(QListWidget* list, bool downstreamFirst) {
    std::vector<const Site*> found;
    for (const QString& entry : entries(list))
        if (const Site* site = findSite(entry))
            found.push_back(site);
    list->clear();
    for (const Site* site : SiteLists::byRiverKm(found, downstreamFirst))
        list->addItem(text(site->name));
}

void ConfigWidgetImpl::sortJuvenileSitesList() {
    sortSiteListBox(histFieldList, false);
    refreshLastFieldCombo();
}

void ConfigWidgetImpl::sortAdultSitesList() {
    sortSiteListBox(adultSiteList, true);
    refreshLastFieldCombo();
}

void ConfigWidgetImpl::sortTransSitesList() {
    sortSiteListBox(transSiteList, false);
}

void ConfigWidgetImpl::execSiteListMenu(QMenu* menu, QListWidget* list, QListWidgetItem* item,
                                        const QPoint& pos) {
    QAction* chosen = Prompts::current().execMenu(menu, pos);
    if (!chosen || !item)
        return;
    const int row = list->row(item);
    if (chosen == listActions[0]) {
        delete list->takeItem(row);
    } else if (chosen == listActions[1] && row > 0) {
        list->insertItem(row - 1, list->takeItem(row));
        list->setCurrentRow(row - 1);
    } else if (chosen == listActions[2] && row + 1 < list->count()) {
        list->insertItem(row + 1, list->takeItem(row));
        list->setCurrentRow(row + 1);
    }
}

void ConfigWidgetImpl::doHistFieldListMenu(QListWidgetItem* item, const QPoint& pos) {
    execSiteListMenu(histFieldMenu, histFieldList, item, pos);
    refreshLastFieldCombo();
}

void ConfigWidgetImpl::doAdultSiteListMenu(QListWidgetItem* item, const QPoint& pos) {
    execSiteListMenu(adultSiteMenu, adultSiteList, item, pos);
    refreshLastFieldCombo();
}

void ConfigWidgetImpl::doTransSiteListMenu(QListWidgetItem* item, const QPoint& pos) {
    execSiteListMenu(transSiteMenu, transSiteList, item, pos);
}

void ConfigWidgetImpl::onRelSiteCheckBoxClicked(bool) {
    refreshLastFieldCombo();
}
