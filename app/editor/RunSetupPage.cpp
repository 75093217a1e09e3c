/*
 * Implements the Run Setup page: the input and output folders, the output prefix, the data-file
 * combos and the runs table of populations with their files. As the folder fields change, they
 * write DataDir and OutputDir into the process-wide settings, and the input folder's listing
 * refills the four combos and the runs-table cell menus through fillFileCombo. loadRuns and
 * storeRuns move the table to and from the RunsTable list setting, at five values per run.
 * numRuns_ counts the defined rows at the top of the table, and each add, delete and load keeps it
 * in step. Text that becomes a file name is held to Latin-1, and each refused edit is explained in
 * an information box.
 */
#include "app/editor/RunSetupPage.h"

#include "app/common/Latin1.h"
#include "app/common/Prompts.h"
#include "app/editor/Latin1Validator.h"
#include "app/editor/RunChecks.h"
#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"
#include "ui_RunSetupPage.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <string>
#include <utility>

namespace {
using Key = ZandorSettings::Key;

ZandorSettings& settings() {
    return ZandorSettings::instance();
}

// A folder field's text (Latin-1, as the setting holds it) as Qt's file classes take it.
QString folderPath(const QLineEdit* field) {
    // The text passes through its Latin-1 bytes to the config layer's file-name form before any Qt
    // file class sees it.
    return fileNameOf(latin1Bytes(field->text()));
}

// An ampersand in a file name is shown, not taken as a shortcut mark.
QString menuText(const QString& name) {
    QString shown = name;
    // A single & would underline the next letter and vanish, so "A&B.txt" becomes "A&&B.txt" and
    // is shown as A&B.txt.
    return shown.replace('&', "&&");
}

// Each run takes five cells, and five consecutive values in the RunsTable setting: the name, then
// the tag, interrogation, recapture and mortality files.
const int runColumns = 5;
const int nameColumn = 0;
// The fields whose text becomes a file name, as the refusal box names them.
const QString inputFolderField = QStringLiteral("Input folder");
const QString outputFolderField = QStringLiteral("Output folder");
// The accepted population name of a row, for refusing an edit that empties it.
const int acceptedNameRole = Qt::UserRole + 1;
} // namespace

RunSetupPage::RunSetupPage(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::RunSetupPage>()) {
    ui->setupUi(this);

    // The folders, the prefix and the population name become file names: they hold Latin-1
    // text only, and an edit that the validator refuses is explained once it is over.
    const std::pair<QLineEdit*, QString> nameFields[] = {
        {ui->dataDirEdit, inputFolderField},
        {ui->outDirEdit, outputFolderField},
        {ui->outPrefixEdit, QStringLiteral("Output prefix")},
        {ui->runNameEdit, RunChecks::columnField(nameColumn)}};
    for (const auto& [field, fieldName] : nameFields) {
        // The validator is a Qt child of its line edit and is deleted with it.
        auto* validator = new Latin1Validator(field);
        field->setValidator(validator);
        connect(
            field, &QLineEdit::inputRejected, this,
            [this, validator, fieldName = fieldName] {
                const QString refused = validator->takeRefusedText();
                // An empty taken text means no refusal is pending, and then no box is shown.
                if (!refused.isEmpty())
                    refuseName(RunChecks::notLatin1Message(fieldName, refused));
            },
            Qt::QueuedConnection);
    }

    QTableWidget* runsTable = ui->runsTable;
    for (FileMenu& files : fileMenus)
        files.menu = new QMenu(runsTable);
    runsTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Only the population name is edited in place; the files come from the cell menus.
    runsTable->setEditTriggers(QAbstractItemView::DoubleClicked |
                               QAbstractItemView::SelectedClicked |
                               QAbstractItemView::EditKeyPressed);
    runsTable->setHorizontalHeaderLabels(
        {"Population Name", "Tag File", "Interrogation File", "Recapture File", "Mortality File"});

    connect(ui->outDirButton, &QPushButton::clicked, this,
            [this] { chooseFolder(ui->outDirEdit, outputFolderField); });
    connect(ui->dataDirButton, &QPushButton::clicked, this,
            [this] { chooseFolder(ui->dataDirEdit, inputFolderField); });
    runsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(runsTable, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        // A click outside every cell gives an invalid index with row and column -1, which
        // runCellMenu ignores.
        const QModelIndex index = ui->runsTable->indexAt(pos);
        runCellMenu(index.row(), index.column(), ui->runsTable->viewport()->mapToGlobal(pos));
    });
    connect(ui->addRunButton, &QPushButton::clicked, this, &RunSetupPage::addRun);
    connect(ui->deleteRunButton, &QPushButton::clicked, this, &RunSetupPage::deleteRuns);
    connect(ui->dataDirEdit, &QLineEdit::textChanged, this, &RunSetupPage::dataDirEdited);
    connect(ui->outDirEdit, &QLineEdit::textChanged, this, &RunSetupPage::outputDirEdited);
    connect(ui->fileFilterSwitch, &QCheckBox::toggled, this, &RunSetupPage::updateAllDataLists);
    connect(runsTable, &QTableWidget::itemChanged, this, &RunSetupPage::onRunCellChanged);
}

RunSetupPage::~RunSetupPage() = default;

// ---- Runs table ----

void RunSetupPage::setRunCell(int row, int col, const QString& cellText) {
    // Each call installs a new item. A name cell records its text as the accepted name; a file
    // cell loses its editable flag, so it changes only through the menus or a new run.
    auto* item = new QTableWidgetItem(cellText);
    if (col == nameColumn)
        item->setData(acceptedNameRole, cellText);
    else
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    // Blocking the table's signals keeps this programmatic change away from onRunCellChanged,
    // which would otherwise check it as a user edit.
    const QSignalBlocker blocker(ui->runsTable);
    ui->runsTable->setItem(row, col, item);
}

void RunSetupPage::loadRuns() {
    ui->runsTable->setRowCount(0);
    numRuns_ = 0;
    const std::vector<std::string> values = settings().getList(Key::RunsTable);
    // Only whole groups of five become runs: 12 values give 2 runs and the last two values are
    // dropped.
    const int complete = static_cast<int>(values.size()) / runColumns;
    // The table may get more rows than complete runs; the extra rows stay blank and are not
    // counted in numRuns_.
    ui->runsTable->setRowCount(std::max(settings().runCount(), complete));
    for (int row = 0; row < complete; ++row) {
        for (int col = 0; col < runColumns; ++col) {
            const std::string& value = values[static_cast<std::size_t>(row * runColumns + col)];
            setRunCell(row, col, latin1(value));
        }
        ++numRuns_;
    }

    QCheckBox* combine = ui->groupRunsCheckBox;
    // Combining needs at least two runs. With fewer, the box is unchecked and disabled; with two
    // or more, it shows the stored GroupRuns choice.
    if (numRuns_ >= 2) {
        combine->setEnabled(true);
        combine->setChecked(settings().getBool(Key::GroupRuns));
    } else {
        combine->setChecked(false);
        combine->setEnabled(false);
    }
}

void RunSetupPage::storeRuns() const {
    // Appends only the first numRuns_ rows, row by row in the column order loadRuns reads; a
    // missing item is written as empty.
    for (int row = 0; row < numRuns_; ++row)
        for (int col = 0; col < runColumns; ++col) {
            const QTableWidgetItem* item = ui->runsTable->item(row, col);
            settings().add(Key::RunsTable, latin1Bytes(item ? item->text() : QString()));
        }
}

void RunSetupPage::storeGroupRuns() const {
    settings().addBool(Key::GroupRuns, ui->groupRunsCheckBox->isChecked());
}

void RunSetupPage::allowCombining(bool allowed) {
    // Remembered so that addRun enables the box, when the second run arrives, only if combining is
    // allowed.
    combiningAllowed = allowed;
    ui->groupRunsCheckBox->setEnabled(allowed);
}

void RunSetupPage::onRunCellChanged(QTableWidgetItem* item) {
    // Only name cells of defined runs are checked; file cells and blank rows past numRuns_ pass
    // unchecked.
    if (item->column() != nameColumn || item->row() >= numRuns_)
        return;
    // Keeps the restore of the old text below from re-entering this handler.
    const QSignalBlocker blocker(ui->runsTable);
    // An empty name would end the stored runs list; a name another run has would make the
    // two runs write the same output files, the later over the earlier. Either is refused.
    // So is a name that the run settings cannot hold.
    RunChecks::Result refused;
    if (item->text().isEmpty())
        refused.problem = RunChecks::Problem::NoName;
    else if (RunChecks::hasPopulation(definedRuns(item->row()), item->text()))
        refused.problem = RunChecks::Problem::DuplicateName;
    else if (firstNonLatin1(item->text()) >= 0)
        refused = {RunChecks::Problem::NotLatin1, -1, nameColumn, item->text()};
    if (refused.problem == RunChecks::Problem::None) {
        item->setData(acceptedNameRole, item->text());
        return;
    }
    // Refused: the cell returns to the last accepted name, so clearing "Alpha" leaves "Alpha".
    item->setText(item->data(acceptedNameRole).toString());
    // The box waits until the editor has closed, so that it cannot commit a second time.
    QTimer::singleShot(0, this, [this, message = refused.message()] { refuseName(message); });
}

void RunSetupPage::refuseName(const QString& message) {
    Prompts::information(promptParent, "Zandor", message);
}

// Reads the first numRuns_ rows as five cell texts each, an absent item giving empty text, and
// skips the row skipRow.
std::vector<RunChecks::Run> RunSetupPage::definedRuns(int skipRow) const {
    std::vector<RunChecks::Run> runs;
    for (int row = 0; row < numRuns_; ++row) {
        if (row == skipRow)
            continue;
        RunChecks::Run run;
        for (int col = 0; col < runColumns; ++col) {
            const QTableWidgetItem* item = ui->runsTable->item(row, col);
            run << (item ? item->text() : QString());
        }
        runs.push_back(run);
    }
    return runs;
}

void RunSetupPage::addRun() {
    const std::vector<RunChecks::Run> runs = definedRuns();
    // The candidate takes each combo's shown text, so a recapture or mortality combo left on
    // "none" is stored as the file "none".
    const RunChecks::Run candidate = {ui->runNameEdit->text(), ui->tagCombo->currentText(),
                                      ui->obsCombo->currentText(), ui->recapCombo->currentText(),
                                      ui->mortCombo->currentText()};
    const RunChecks::Result result = RunChecks::check(runs, candidate);
    if (result.problem != RunChecks::Problem::None) {
        Prompts::information(promptParent, "Zandor", result.message());
        // Focus moves to the field to fix; a duplicate run or a non-Latin-1 name gets only the
        // box.
        switch (result.problem) {
        case RunChecks::Problem::NoName:
        case RunChecks::Problem::DuplicateName:
            ui->runNameEdit->setFocus();
            break;
        case RunChecks::Problem::NoTagFile:
            ui->tagCombo->setFocus();
            break;
        case RunChecks::Problem::NoObsFile:
            ui->obsCombo->setFocus();
            break;
        default:
            break;
        }
        return;
    }
    // The new run goes just below the last defined run, above any blank rows that loadRuns left.
    ui->runsTable->insertRow(numRuns_);
    for (int col = 0; col < runColumns; ++col)
        setRunCell(numRuns_, col, candidate[col]);
    ++numRuns_;
    if (numRuns_ >= 2) {
        ui->groupRunsCheckBox->setChecked(settings().getBool(Key::GroupRuns));
        ui->groupRunsCheckBox->setEnabled(combiningAllowed);
    }
}

void RunSetupPage::deleteRuns() {
    std::vector<int> rows;
    // selectedIndexes gives one entry per selected cell, so a row can appear once per column;
    // sorting and unique leave each row once, and rows past numRuns_ are ignored.
    for (const QModelIndex& index : ui->runsTable->selectionModel()->selectedIndexes())
        if (index.row() < numRuns_)
            rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Rows are removed from the bottom up so each index still names its row; top down, removing
    // row 1 first would make index 3 name the old row 4.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        ui->runsTable->removeRow(*row);
        --numRuns_;
    }
    if (!rows.empty() && numRuns_ < 2) {
        ui->groupRunsCheckBox->setChecked(false);
        ui->groupRunsCheckBox->setEnabled(false);
    }
}

// A right click on a file cell of a run row offers that column's files.
void RunSetupPage::runCellMenu(int row, int col, const QPoint& pos) {
    if (row < 0 || row >= numRuns_)
        return;
    // Column 0, the name, gets no menu; columns 1 to 4 use fileMenus[0] to fileMenus[3].
    if (col >= 1 && col < runColumns)
        execRunsTableMenu(pos, fileMenus[std::size_t(col - 1)], row, col);
}

void RunSetupPage::execRunsTableMenu(const QPoint& pos, FileMenu& files, int row, int col) {
    // The actions are rebuilt only after fillFileCombo has replaced the names, so repeated right
    // clicks reuse them.
    if (!files.filled) {
        files.menu->clear();
        for (const QString& name : files.names)
            files.menu->addAction(menuText(name))->setData(name);
        files.filled = true;
    }
    QAction* chosen = Prompts::current().execMenu(files.menu, pos);
    if (!chosen)
        return;
    const QString name = chosen->data().toString();
    // A listed file whose name holds a character beyond Latin-1 is refused, and the cell keeps its
    // file.
    if (firstNonLatin1(name) >= 0)
        refuseName(RunChecks::notLatin1Message(RunChecks::columnField(col), name));
    else
        setRunCell(row, col, name);
}

// ---- Folders and data files ----

void RunSetupPage::chooseFolder(QLineEdit* field, const QString& fieldName) {
    // The dialog opens in the field's folder if that folder exists, otherwise in the folder last
    // chosen here.
    const QString start = QFileInfo(folderPath(field)).isDir() ? folderPath(field) : lastFolder;
    const QString folder = Prompts::existingDirectory(nullptr, QString(), start);
    if (folder.isEmpty())
        return;
    // The field shows, and the setting keeps, the Latin-1 text of the folder's name.
    std::string name;
    // When the folder's name has no setting text, the field keeps its text and the box says why.
    if (!settingTextOf(folder, name)) {
        refuseName(RunChecks::notLatin1Message(fieldName, folder));
        return;
    }
    // Setting the text fires textChanged, so dataDirEdited or outputDirEdited then updates the
    // setting and emits the folder signal.
    field->setText(latin1(name));
    lastFolder = folder;
}

void RunSetupPage::dataDirEdited(const QString& folder) {
    // An emptied field leaves the stored folder as it was and emits nothing.
    if (folder.isEmpty())
        return;
    settings().set(Key::DataDir, latin1Bytes(folder));
    // The data lists are refilled from the new folder before listeners hear of the change.
    updateAllDataLists();
    emit dataDirChanged(folder);
}

void RunSetupPage::outputDirEdited(const QString& folder) {
    if (folder.isEmpty())
        return;
    settings().set(Key::OutputDir, latin1Bytes(folder));
    emit outputDirChanged(folder);
}

void RunSetupPage::updateAllDataLists() {
    // An empty folder field gives no files, so the tag and interrogation combos are left empty and
    // the other two hold only "none".
    const QString folder = folderPath(ui->dataDirEdit);
    const ZandorSettings& s = settings();
    // One listing, in the order the folder's sorted listing gives, for the four lists.
    const QStringList files =
        folder.isEmpty() ? QStringList()
                         : QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // Menus 0 to 3 are the tag, interrogation, recapture and mortality files, matching runs-table
    // columns 1 to 4; only the two optional files get a leading "none".
    fillFileCombo(files, latin1(s.getString(Key::ObsSuffix)), ui->obsCombo, fileMenus[1], false);
    fillFileCombo(files, latin1(s.getString(Key::TagSuffix)), ui->tagCombo, fileMenus[0], false);
    fillFileCombo(files, latin1(s.getString(Key::RecapSuffix)), ui->recapCombo, fileMenus[2], true);
    fillFileCombo(files, latin1(s.getString(Key::MrtSuffix)), ui->mortCombo, fileMenus[3], true);
}

void RunSetupPage::fillFileCombo(const QStringList& files, const QString& suffix, QComboBox* combo,
                                 FileMenu& menu, bool noneFirst) {
    // The pattern matches as a folder's name filter does: a wildcard, case aside.
    const QString pattern = ui->fileFilterSwitch->isChecked() ? "*." + suffix : "*.*";
    const QRegularExpression match = QRegularExpression::fromWildcard(pattern, Qt::CaseInsensitive);
    QStringList names;
    if (noneFirst)
        names.append("none");
    for (const QString& name : files)
        if (match.match(name).hasMatch())
            names.append(name);
    combo->clear();
    combo->addItems(names);
    menu.names = std::move(names);
    // Clearing filled makes the column's menu rebuild from these names the next time it opens.
    menu.filled = false;
}
