/*
 * Implements the Files page: it sets up the form, relays a change of the output-format combo as
 * outputFormatChanged, and lets the editor enable or disable the covariate boxes.
 */
#include "app/editor/FilesPage.h"

#include "ui_FilesPage.h"

FilesPage::FilesPage(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::FilesPage>()) {
    ui->setupUi(this);
    connect(ui->dravoVersionCombo, &QComboBox::currentIndexChanged, this,
            &FilesPage::outputFormatChanged);
}

FilesPage::~FilesPage() = default;

QString FilesPage::outputFormat() const {
    return ui->dravoVersionCombo->currentText();
}

void FilesPage::allowCovariates(bool allowed) {
    ui->lengthCovCheckBox->setEnabled(allowed);
    // The removal boxes take the length box's check state at the time of the call: allowed with
    // the length box unchecked leaves both disabled.
    const bool removable = allowed && ui->lengthCovCheckBox->isChecked();
    ui->zeroCovariateCheckBox->setEnabled(removable);
    ui->nullCovariateCheckBox->setEnabled(removable);
}
