#pragma once
// The configuration editor's Sites page: the juvenile and adult sites that make the capture
// histories (run settings histField and adultField, kept as site codes), "Site release",
// and the last capture-history survival site (numMainSites). The combos offer the sites of
// the process-wide SitesConfig. GUI thread; a page of the editor's tab widget, which owns
// it.
#include <QWidget>

#include <memory>

class QComboBox;
class QListWidget;
class SiteListBox;

namespace Ui {
class SitesPage;
}

class SitesPage : public QWidget {
    Q_OBJECT

public:
    explicit SitesPage(QWidget* parent = nullptr);
    ~SitesPage() override;

    // The lists from and to the run settings. The last-field combo loads after both lists
    // and the "Site release" box, from what they show.
    void loadJuvenileSites();
    void loadAdultSites();
    void loadLastSurvivalSite();
    void storeJuvenileSites() const;
    void storeAdultSites() const;
    // The current entry's index plus one; "0" when the combo is empty.
    void storeLastSurvivalSite() const;

    // Refills the juvenile and adult combos from the sites configuration, then the
    // last-field combo.
    void refreshSitesTab();
    // Rebuilds the last-field combo from the two lists, keeping its choice where it can.
    void refreshLastFieldCombo();

private:
    void addChosenSite(QComboBox* combo, QListWidget* list);
    void fillLastFieldCombo();

    std::unique_ptr<Ui::SitesPage> ui;
    SiteListBox* juvenileSites = nullptr;
    SiteListBox* adultSites = nullptr;
};
