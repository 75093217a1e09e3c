#pragma once
// The configuration editor: the main window's central widget, seven tabbed pages on which
// the user edits the run settings and defines the runs. It keeps no copy of the settings:
// updateWidget shows the process-wide ZandorSettings in the widgets, updateSettings writes
// the widgets back (every unfixed entry is replaced), both driven by one table that binds
// each key to the widget that shows it. Each page is a class of its own with its own form
// (RunSetupPage, FilesPage, SitesPage, TagScreeningPage, AdultCriteriaPage, TransPage,
// AdvancedPage); the editor holds the tab widget over them. GUI thread only; a Qt child of
// the main window, which disables it while a run is under way (the folder fields write
// dataDir/outputDir at every key).
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace Ui {
class ConfigWidget;
}

class ConfigWidgetImpl : public QWidget {
    Q_OBJECT

public:
    explicit ConfigWidgetImpl(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ConfigWidgetImpl() override;

    // Number of run rows in the runs table; the main window refuses a run without any.
    int numRuns() const;
    // Run settings back to their defaults (unfixed entries cleared first), then shown.
    void restoreDefaults();
    // The keys the editor writes, in the order updateSettings writes them; every other
    // unfixed key is gone after a store.
    static std::vector<int> boundKeys();

public slots:
    void updateWidget();
    void updateSettings();
    void apply();
    void doApplyButton();
    // The text windows' shared search paths: the output folder, then the data folder.
    void updateMimeFactory();
    // The widgets that the output format enables or disables.
    void versionComboChanged();
    // Refreshes the page that became current from the folders and the sites configuration.
    void refreshTab(QWidget* page);
    void doCurrentChanged(QWidget* page);
    // Refills the four data-file combos and menus from the input folder; also the slot
    // for the data converter's dataConverted signal.
    void updateAllDataLists();
    // Refills the site combos from the sites configuration; the slot for the sites
    // dialog's siteConfigChanged signal.
    void refreshSitesTab();

signals:
    void dataDirChanged(const QString& text);
    void outputDirChanged(const QString& text);

private:
    // Loads or stores a key that no single widget shows, through its page's own code.
    void exchangeByPage(int key, bool storing);

    std::unique_ptr<Ui::ConfigWidget> ui;
    // The widget of each row of the binding table, in its order; null for a row that its
    // page loads and stores.
    std::vector<QWidget*> boundWidgets;
};
