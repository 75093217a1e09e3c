#pragma once
// The configuration editor's Transportation page: the sites whose raceway detections count
// as transported (run setting transSite, kept as site codes, "none" for none) and the
// settings that only TALLEN output uses. The combo offers the transport sites that the
// process-wide SitesConfig knows. GUI thread; a page of the editor's tab widget, which owns
// it.
#include <QWidget>

#include <memory>

class SiteListBox;

namespace Ui {
class TransPage;
}

class TransPage : public QWidget {
    Q_OBJECT

public:
    explicit TransPage(QWidget* parent = nullptr);
    ~TransPage() override;

    void loadTransportSites();
    void storeTransportSites() const;
    // Refills the combo with the names of the sites coded "gr", "go", "lm" and "mc".
    void refreshTransSiteCombo();

private:
    // The combo's site, unless the list holds it already.
    void addTransportSite();

    std::unique_ptr<Ui::TransPage> ui;
    SiteListBox* transportSites = nullptr;
};
