#pragma once
// The configuration editor's Adult Settings page: whether adult detections count, the
// steelhead return year, how a fish's stage is decided (migration year or juvenile cut-off
// date), minijacks, adult fallback and residualization. The form links the dependent
// widgets; the page keeps each stage edit enabled exactly while its choice is selected.
// GUI thread; a page of the editor's tab widget, which owns it.
#include <QWidget>

#include <memory>

namespace Ui {
class AdultCriteriaPage;
}

class AdultCriteriaPage : public QWidget {
    Q_OBJECT

public:
    explicit AdultCriteriaPage(QWidget* parent = nullptr);
    ~AdultCriteriaPage() override;

private:
    std::unique_ptr<Ui::AdultCriteriaPage> ui;
};
