#pragma once
// The About box: the program's name, the version stored in system setting "version" (which
// every start rewrites with the running program's version), what the program is, and who
// made and funded it. Built by the main window each time it is asked for, with the main
// window as parent, and run modally through Prompts::current().execDialog. GUI thread only.
#include <QDialog>

#include <memory>

namespace Ui {
class InfoDialog;
}

// Form widgets by object name: TextLabel1, versionLabel, TextLabel2, TextLabel1_2,
// TextLabel4, TextLabel5, TextLabel3_2, TextLabel4_2, TextLabel6, TextLabel7, buttonOk.
class InfoDialog : public QDialog {
    Q_OBJECT

public:
    explicit InfoDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~InfoDialog() override;

private:
    std::unique_ptr<Ui::InfoDialog> ui;
};
