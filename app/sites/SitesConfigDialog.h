#pragma once
// Chooses the sites-configuration file the program uses, the default one in the
// application-data folder or an alternate one anywhere, and loads it into SitesConfig.
// The choice lives in the system settings alt_config_file and sites_config_file; the dialog
// only shows it. After every load it emits siteConfigChanged(). A file that is missing, a
// folder or unreadable is reported ("Sites configuration file doesn't exist: ...") and the
// configuration loaded before is kept. GUI thread only; a Qt child of the main window,
// which shows it modeless.
#include <QDialog>

#include <memory>

namespace Ui {
class SitesConfigDialog;
}

// Form widgets by object name: groupBox_15, altSitesConfigCheckBox, sitesConfigLabel,
// sitesConfigEdit, findSitesConfigButton, applyButton, doneButton.
class SitesConfigDialog : public QDialog {
    Q_OBJECT

public:
    explicit SitesConfigDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~SitesConfigDialog() override;

    // True when the shown choice differs from the stored one.
    bool hasChanges() const;
    // Loads the stored choice again and shows it (after the default file was replaced).
    void reload();

    // While blocked (a run reads the sites configuration), Apply stays disabled and
    // neither Apply nor Done loads anything; Done still closes the dialog. The edits the
    // user makes meanwhile stay shown, and Apply comes back when the block is lifted.
    // refreshSitesConfig and reload load whatever the block says: their callers hold
    // them off themselves.
    void setApplyBlocked(bool blocked);
    bool isApplyBlocked() const { return applyBlocked; }

signals:
    // A sites-configuration file has been loaded into SitesConfig.
    void siteConfigChanged();

public slots:
    // Shows the stored choice.
    void updateDialog();
    // Stores the shown choice, settles it (a missing alternate file falls back to the
    // default) and loads the file.
    void refreshSitesConfig();

private slots:
    void browseForSitesConfig();
    void doApply();
    void checkApplyButtonState();

private:
    std::unique_ptr<Ui::SitesConfigDialog> ui;
    bool applyBlocked = false;
};
