#pragma once
// The configuration editor's Tag Screening page: which fish a run keeps, by species, run
// and rearing type. Its widgets are shown and stored through the editor's binding table;
// the page has no behaviour of its own. GUI thread; a page of the editor's tab widget,
// which owns it.
#include <QWidget>

#include <memory>

namespace Ui {
class TagScreeningPage;
}

class TagScreeningPage : public QWidget {
    Q_OBJECT

public:
    explicit TagScreeningPage(QWidget* parent = nullptr);
    ~TagScreeningPage() override;

private:
    std::unique_ptr<Ui::TagScreeningPage> ui;
};
