#pragma once
// The configuration editor's Run Setup page: the input and output folders, the data files
// of a new run, and the table of defined runs that becomes run setting runsTable, with the
// box that combines the runs into one pass. The folder fields write dataDir and outputDir
// at every change; the file combos and the table's right-click menus offer the files of the
// input folder. GUI thread; a page of the editor's tab widget, which owns it.
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QMenu;
class QTableWidgetItem;

namespace Ui {
class RunSetupPage;
}

class RunSetupPage : public QWidget {
    Q_OBJECT

public:
    explicit RunSetupPage(QWidget* parent = nullptr);
    ~RunSetupPage() override;

    // Number of run rows in the runs table.
    int numRuns() const { return numRuns_; }
    // The widget that the page's information boxes belong to (the editor).
    void setPromptParent(QWidget* parent) { promptParent = parent; }

    // The table from runsTable (complete groups of five values), then the combine box,
    // which follows the number of runs: usable, and showing groupRuns, with two or more.
    void loadRuns();
    // Every cell of the run rows, row by row, as one value of runsTable each.
    void storeRuns() const;
    // The combine box's check state, also while it is disabled.
    void storeGroupRuns() const;
    // Whether the output format lets runs combine ("TALLEN" has one pass per run): the
    // combine box is enabled or disabled at once, and so when a second run is added.
    void allowCombining(bool allowed);

public slots:
    // Refills the four data-file combos and menus from the input folder.
    void updateAllDataLists();

signals:
    void dataDirChanged(const QString& text);
    void outputDirChanged(const QString& text);

private:
    void addRun();
    void deleteRuns();
    // A file column's right-click menu. A data folder may hold thousands of files, and the
    // lists are refilled at the end of every run: the menu makes its entries only when it
    // opens.
    struct FileMenu {
        QMenu* menu = nullptr;
        QStringList names;
        bool filled = true;
    };

    void runCellMenu(int row, int col, const QPoint& pos);
    void execRunsTableMenu(const QPoint& pos, FileMenu& menu, int row, int col);
    // The combo and menu of one suffix from the folder's files, as listed once for all four.
    void fillFileCombo(const QStringList& files, const QString& suffix, QComboBox* combo,
                       FileMenu& menu, bool noneFirst);
    // The folder dialog for a folder field; a folder whose name Latin-1 cannot hold is
    // refused with a box naming the field.
    void chooseFolder(QLineEdit* field, const QString& fieldName);
    void dataDirEdited(const QString& folder);
    void outputDirEdited(const QString& folder);
    void setRunCell(int row, int col, const QString& text);
    void onRunCellChanged(QTableWidgetItem* item);
    void refuseName(const QString& message);
    // The run rows as the table holds them, less the row `skipRow`.
    std::vector<QStringList> definedRuns(int skipRow = -1) const;

    std::unique_ptr<Ui::RunSetupPage> ui;
    QWidget* promptParent = nullptr;
    int numRuns_ = 0;
    bool combiningAllowed = true;
    // The tagging, interrogation, recapture and mortality columns, in table order.
    std::array<FileMenu, 4> fileMenus;
    QString lastFolder; // the folder last chosen with either folder button
};
