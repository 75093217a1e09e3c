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

// What keeps a sites-configuration file from being loaded, said after "Sites
// configuration file"; empty for a readable file.
QString problemOf(const QFileInfo& info) {
    if (!info.exists())
        return QStringLiteral("doesn't exist");
    if (info.isDir())
        return QStringLiteral("is a folder");
    if (!info.isFile())
        return QStringLiteral("is not a file");
    if (!info.isReadable())
        return QStringLiteral("cannot be read");
    return QString();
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
    // A chosen file that is there but cannot be loaded (a folder, a file without read
    // permission) is said, and the choice goes back to the default file, so that the box
    // does not come back at every start. A chosen file that is gone falls back quietly.
    QString refused;
    if (alternate) {
        const QString chosen = ui->sitesConfigEdit->text();
        settings.setValue(ZDSystemSettings::SitesConfigFile, chosen);
        const QFileInfo info(chosen);
        if (info.exists() && !problemOf(info).isEmpty()) {
            refused =
                "Sites configuration file " + problemOf(info) + ": " + info.absoluteFilePath();
            settings.setValue(ZDSystemSettings::AltConfigFile, false);
        }
    }
    settings.checkSitesConfigFile();

    const QString file = settings.value(ZDSystemSettings::SitesConfigFile).toString();
    {
        // Only the box follows the settled choice; the file row and Apply stay as they are.
        const QSignalBlocker blocker(ui->altSitesConfigCheckBox);
        ui->altSitesConfigCheckBox->setChecked(
            settings.value(ZDSystemSettings::AltConfigFile).toBool());
    }

    const QFileInfo info(file);
    if (!refused.isEmpty()) {
        if (!file.isEmpty() && problemOf(info).isEmpty())
            refused +=
                "\nThe sites configuration \"" + info.absoluteFilePath() + "\" is loaded instead.";
        Prompts::information(this, "Zandor", refused);
    }
    if (file.isEmpty()) {
        Prompts::information(this, "Zandor", "No sites configuration file selected.");
        return;
    }
    // A folder or a file that cannot be read is no configuration either: the one loaded
    // before is kept rather than emptied.
    const QString problem = problemOf(info);
    if (!problem.isEmpty()) {
        Prompts::information(
            this, "Zandor", "Sites configuration file " + problem + ": " + info.absoluteFilePath());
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
