/*
 * Builds the About box's form and fills its version label from the system setting version.
 */
#include "app/main/InfoDialog.h"

#include "config/ZDSystemSettings.h"
#include "ui_InfoDialog.h"

InfoDialog::InfoDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), ui(std::make_unique<Ui::InfoDialog>()) {
    ui->setupUi(this);
    ui->versionLabel->setText(
        ZDSystemSettings::instance().value(ZDSystemSettings::Version).toString());
}

InfoDialog::~InfoDialog() = default;
