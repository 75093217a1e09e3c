#pragma once
// The configuration editor: the main window's central widget, seven tabbed pages on which
// the user edits the run settings and defines the runs. It keeps no copy of the settings:
// updateWidget shows the process-wide ZandorSettings in the widgets, updateSettings writes
// the widgets back (every unfixed entry is replaced). The site lists are filled from the
// process-wide SitesConfig. GUI thread only; a Qt child of the main window, which disables
// it while a run is under way (the folder fields write dataDir/outputDir at every key).
#include "ui_ConfigWidget.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <map>
#include <vector>

class QAction;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTableWidgetItem;

class ConfigWidgetImpl : public QWidget, public Ui::ConfigWidget {
    Q_OBJECT

public:
    explicit ConfigWidgetImpl(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~ConfigWidgetImpl() override;

    // Number of run rows in the runs table; the main window refuses a run without any.
    int numRuns() const { return numRuns_; }
    // Run settings back to their defaults (unfixed entries cleared first), then shown.
    void restoreDefaults();
    // Refills the transportation-site combo (done when its page becomes current).
    void refreshTransSiteCombo();

public slots:
    void updateWidget();
    void updateSettings();
    void apply();
    void doApplyButton();
    // The text windows' shared search paths: the output folder, then the data folder.
    void updateMimeFactory();
    void versionComboChanged();
    void refreshTab(QWidget* page);
    void doCurrentChanged(QWidget* page);

    // Runs table and data files.
    void doAddRunButton();
    void doDeleteRunButton();
    void doContextMenuRequested(int row, int col, const QPoint& pos);
    void dataDirButtonClicked();
    void outDirButtonClicked();
    void emitDataDirChanged(const QString& text);
    void emitOutputDirChanged(const QString& text);
    // Refills the four data-file combos and menus from the input folder; also the slot
    // for the data converter's dataConverted signal.
    void updateAllDataLists();

    // Site lists.
    void refreshSitesTab();
    void refreshHistLists();
    void refreshTransSitesList();
    void refreshLastFieldCombo();
    void doAddHistFieldButton();
    void doAddAdultSiteButton();
    void doAddTransSiteButton();
    void sortJuvenileSitesList();
    void sortAdultSitesList();
    void sortTransSitesList();
    void doHistFieldListMenu(QListWidgetItem* item, const QPoint& pos);
    void doAdultSiteListMenu(QListWidgetItem* item, const QPoint& pos);
    void doTransSiteListMenu(QListWidgetItem* item, const QPoint& pos);
    void onRelSiteCheckBoxClicked(bool checked);

signals:
    void dataDirChanged(const QString& text);
    void outputDirChanged(const QString& text);

private:
    void loadRunsTable();
    void execRunsTableMenu(const QPoint& pos, QMenu* menu, int row, int col);
    void fillFileCombo(const QString& folder, const QString& suffix, QComboBox* combo, QMenu* menu,
                       bool noneFirst);
    // The folder dialog for a folder field; a folder whose name Latin-1 cannot hold is
    // refused with a box naming the field.
    void chooseFolder(QLineEdit* field, const QString& fieldName);
    void setRunCell(int row, int col, const QString& text);
    void onRunCellChanged(QTableWidgetItem* item);
    void refuseName(const QString& message);
    // The run rows as the table holds them, less the row `skipRow`.
    std::vector<QStringList> definedRuns(int skipRow = -1) const;
    void addChosenSite(QComboBox* combo, QListWidget* list);
    void fillLastFieldCombo(const QStringList& entries);
    void sortSiteListBox(QListWidget* list, bool downstreamFirst);
    // The list menu at `pos`; acts on `item` (none: no change).
    void execSiteListMenu(QMenu* menu, QListWidget* list, QListWidgetItem* item, const QPoint& pos);
    void connectListMenu(QListWidget* list,
                         void (ConfigWidgetImpl::*slot)(QListWidgetItem*, const QPoint&));

    std::map<int, QAction*> listActions; // 0 "Remove", 1 "Move Up", 2 "Move Down"
    int numRuns_ = 0;
    QMenu* histFieldMenu = nullptr;
    QMenu* adultSiteMenu = nullptr;
    QMenu* transSiteMenu = nullptr;
    QMenu* tagFileMenu = nullptr;
    QMenu* obsFileMenu = nullptr;
    QMenu* recapFileMenu = nullptr;
    QMenu* mortFileMenu = nullptr;
    QString lastFolder;
};
