/*
 * Only builds the page's form; the editor reads and writes its widgets.
 */
#include "app/editor/TagScreeningPage.h"

#include "ui_TagScreeningPage.h"

TagScreeningPage::TagScreeningPage(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TagScreeningPage>()) {
    ui->setupUi(this);
}

TagScreeningPage::~TagScreeningPage() = default;
