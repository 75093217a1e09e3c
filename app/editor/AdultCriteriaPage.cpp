/*
 * Builds the Adult Settings page and ties each stage edit's enabled state to its radio button.
 */
#include "app/editor/AdultCriteriaPage.h"

#include "ui_AdultCriteriaPage.h"

AdultCriteriaPage::AdultCriteriaPage(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::AdultCriteriaPage>()) {
    ui->setupUi(this);
    connect(ui->juvCutoffRadio, &QRadioButton::toggled, ui->juvCutoffEdit, &QLineEdit::setEnabled);
    connect(ui->migrationYearRadio, &QRadioButton::toggled, ui->migrYearEdit,
            &QLineEdit::setEnabled);
    // toggled fires only on a change, so each edit is set once here from its radio button's
    // initial check.
    ui->migrYearEdit->setEnabled(ui->migrationYearRadio->isChecked());
    ui->juvCutoffEdit->setEnabled(ui->juvCutoffRadio->isChecked());
}

AdultCriteriaPage::~AdultCriteriaPage() = default;
