#include "app/sites/SitesConfigDialog.h"

#include "app/common/Prompts.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"
#include "ui_SitesConfigDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>

namespace {
// The part of a path before its last '/'; empty when it has none.
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QString() : path.left(slash);
}
} // namespace

SitesConfigDialog::SitesConfigDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::SitesConfigDialog>()) {
    ui->setupUi(this);
    connect(ui->applyButton, &QPushButton::clicked, this, &SitesConfigDialog::doApply);
    // The form connected Done to accept() first: Done hides the dialog, then applies.
    connect(ui->doneButton, &QPushButton::clicked, this, &SitesConfigDialog::doApply);
    connect(ui->findSitesConfigButton, &QPushButton::clicked, this,
            &SitesConfigDialog::browseForSitesConfig);
    connect(ui->altSitesConfigCheckBox, &QCheckBox::toggled, this,
            &SitesConfigDialog::checkApplyButtonState);
    connect(ui->sitesConfigEdit, &QLineEdit::textChanged, this,
            &SitesConfigDialog::checkApplyButtonState);
    updateDialog();
}

SitesConfigDialog::~SitesConfigDialog() = default;

bool SitesConfigDialog::hasChanges() const {
    const ZDSystemSettings& settings = ZDSystemSettings::instance();
    return ui->altSitesConfigCheckBox->isChecked() !=
               settings.value(ZDSystemSettings::AltConfigFile).toBool() ||
           ui->sitesConfigEdit->text() !=
               settings.value(ZDSystemSettings::SitesConfigFile).toString();
}

void SitesConfigDialog::reload() {
    refreshSitesConfig();
    updateDialog();
}

void SitesConfigDialog::setApplyBlocked(bool blocked) {
    applyBlocked = blocked;
    checkApplyButtonState();
}

void SitesConfigDialog::updateDialog() {
    const ZDSystemSettings& settings = ZDSystemSettings::instance();
    ui->altSitesConfigCheckBox->setChecked(
        settings.value(ZDSystemSettings::AltConfigFile).toBool());
    ui->sitesConfigEdit->setText(settings.value(ZDSystemSettings::SitesConfigFile).toString());
    // The box may already show the value after a load unchecked it quietly; the file row
    // follows it all the same.
    const bool alternate = ui->altSitesConfigCheckBox->isChecked();
    ui->sitesConfigLabel->setEnabled(alternate);
    ui->sitesConfigEdit->setEnabled(alternate);
    ui->findSitesConfigButton->setEnabled(alternate);
    checkApplyButtonState();
}

void SitesConfigDialog::refreshSitesConfig() {
    ZDSystemSettings& settings = ZDSystemSettings::instance();
    const bool alternate = ui->altSitesConfigCheckBox->isChecked();
    settings.setValue(ZDSystemSettings::AltConfigFile, alternate);
    if (alternate)
        settings.setValue(ZDSystemSettings::SitesConfigFile, ui->sitesConfigEdit->text());
    settings.checkSitesConfigFile();

    const QString file = settings.value(ZDSystemSettings::SitesConfigFile).toString();
    {
        // Only the box follows the settled choice; the file row and Apply stay as they are.
        const QSignalBlocker blocker(ui->altSitesConfigCheckBox);
        ui->altSitesConfigCheckBox->setChecked(
            settings.value(ZDSystemSettings::AltConfigFile).toBool());
    }

    if (file.isEmpty()) {
        Prompts::information(this, "Zandor", "No sites configuration file selected.");
        return;
    }
    // A folder or a file that cannot be read is no configuration either: the one loaded
    // before is kept rather than emptied.
    const QFileInfo info(file);
    if (!info.isFile() || !info.isReadable()) {
        Prompts::information(this, "Zandor",
                             "Sites configuration file doesn't exist: " + info.absoluteFilePath());
        return;
    }
    SitesConfig::instance().load(file);
    ui->applyButton->setEnabled(false);
    emit siteConfigChanged();
}

void SitesConfigDialog::browseForSitesConfig() {
    ZDSystemSettings& settings = ZDSystemSettings::instance();
    QString folder = folderOf(ui->sitesConfigEdit->text());
    if (!QDir(folder).exists())
        folder = settings.value(ZDSystemSettings::Lastdir).toString();
    const QString name =
        Prompts::openFileName(this, "Find alternate sites configuration file", folder, "*.*");
    if (name.isEmpty())
        return;
    ui->sitesConfigEdit->setText(name);
    settings.setValue(ZDSystemSettings::Lastdir, folderOf(name));
}

void SitesConfigDialog::doApply() {
    if (!applyBlocked && hasChanges())
        refreshSitesConfig();
}

void SitesConfigDialog::checkApplyButtonState() {
    ui->applyButton->setEnabled(!applyBlocked && hasChanges());
}
