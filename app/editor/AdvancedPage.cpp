/*
 * Builds the Advanced page's widgets from its form and adds nothing else.
 */
#include "app/editor/AdvancedPage.h"

#include "ui_AdvancedPage.h"

AdvancedPage::AdvancedPage(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AdvancedPage>()) {
    ui->setupUi(this);
}

AdvancedPage::~AdvancedPage() = default;
