#pragma once
// The configuration editor's Advanced page: how a fish's outcome at a site is decided,
// recaptures at the release site, single-coil detections, fish missing from the tagging
// file and warnings. Its widgets are shown and stored through the editor's binding table;
// the page has no behaviour of its own. GUI thread; a page of the editor's tab widget,
// which owns it.
#include <QWidget>

#include <memory>

namespace Ui {
class AdvancedPage;
}

class AdvancedPage : public QWidget {
    Q_OBJECT

public:
    explicit AdvancedPage(QWidget* parent = nullptr);
    ~AdvancedPage() override;

private:
    std::unique_ptr<Ui::AdvancedPage> ui;
};
