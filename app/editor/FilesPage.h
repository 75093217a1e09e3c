#pragma once
// The configuration editor's Files page: which output files a run writes, the format of the
// capture-history file and its length covariates. GUI thread; a page of the editor's tab
// widget, which owns it.
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class FilesPage;
}

class FilesPage : public QWidget {
    Q_OBJECT

public:
    explicit FilesPage(QWidget* parent = nullptr);
    ~FilesPage() override;

    // "DRAVO1", "DRAVO2" or "TALLEN".
    QString outputFormat() const;
    // Not allowed (under "TALLEN"): the three covariate boxes are disabled, their check
    // states kept. Allowed: the length box is enabled, and the two removal boxes exactly
    // while it is checked.
    void allowCovariates(bool allowed);

signals:
    void outputFormatChanged();

private:
    std::unique_ptr<Ui::FilesPage> ui;
};
