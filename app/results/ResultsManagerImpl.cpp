/*
 * Frames the results window: it builds the six pages into tabs in a fixed order, fills the group
 * list from the base names of files in the output folder, and wires the menu actions. Marking
 * pages stale, a tab change or a group choice all end in updateCurrentPage, which asks only the
 * shown page to rebuild; the other pages rebuild when their tab is shown. Saving waits for the
 * shown page's build before it writes, through a save file that replaces the target only when the
 * write succeeds. Most of the other methods hand on to the report writer or to one page.
 */
#include "app/results/ResultsManagerImpl.h"

#include "ui_ResultsManager.h"

#include "app/common/Prompts.h"
#include "app/results/CjsPage.h"
#include "app/results/DataPage.h"
#include "app/results/ErrorsPage.h"
#include "app/results/SummaryPage.h"
#include "app/results/TrackerPage.h"
#include "app/results/TravelTimePage.h"
#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"
#include "results/NumberFormat.h"

#include <QDir>
#include <QPrinter>
#include <QSaveFile>
#include <QSet>
#include <QTextEdit>
#include <QTextStream>

#include <algorithm>

namespace {
// Reads the setting's string as Latin-1 text.
QString setting(int key) {
    return QString::fromLatin1(ZandorSettings::instance().getString(key).c_str());
}

// A folder setting as Qt's file classes take it.
QString folderSetting(int key) {
    return fileNameOf(ZandorSettings::instance().getString(key));
}
} // namespace

// Names are matched per extension, and each base is kept once, with case counted. For example,
// with extensions "cfg" and "err", the entries "Run1.cfg", "run1.ERR" and "Run1.err" give "Run1"
// and "run1". The result is sorted with QString's ordering, so "Z1" comes before "a1".
QStringList listBaseNames(const QString& folder, const QStringList& extensions) {
    QStringList result;
    QDir dir(folder);
    // An empty folder name is refused here, because a QDir built from an empty string would list
    // the current directory.
    if (folder.isEmpty() || !dir.exists())
        return result;
    // One listing for every extension: an output folder may hold thousands of files. Left
    // unsorted: the names found are sorted at the end.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted);
    QSet<QString> seen;
    for (const QString& extension : extensions) {
        // An empty extension setting gives the tail ".", so it matches only names that end in a
        // dot.
        const QString tail = "." + extension;
        for (const QString& name : entries) {
            if (!name.endsWith(tail, Qt::CaseInsensitive))
                continue;
            const QString base = name.left(name.size() - tail.size());
            std::string text;
            // Only names that settingTextOf accepts are kept. The text it produces is not used.
            if (!settingTextOf(base, text))
                continue;
            if (!seen.contains(base)) {
                seen.insert(base);
                result.append(base);
            }
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

// The tabs are added and the first one is made current before currentChanged is connected, so
// building the window does not trigger currentTabChanged.
ResultsManagerImpl::ResultsManagerImpl(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), ui(std::make_unique<Ui::ResultsManager>()) {
    if (name)
        setObjectName(QString::fromLatin1(name));
    ui->setupUi(this);
    ui->retranslateUi(this);
    // Each page builds its own form; its title is the tab's.
    summaryPage = new SummaryPage(*this, report, builds);
    dataPage = new DataPage(*this, report, builds);
    errorsPage = new ErrorsPage(*this, report, builds);
    travelTimePage = new TravelTimePage(*this, report, builds);
    cjsPage = new CjsPage(*this, report, builds);
    trackerPage = new TrackerPage(*this, report, builds);
    for (ResultsPage* page : pages())
        ui->tabWidget->addTab(page, page->windowTitle());
    ui->tabWidget->setCurrentIndex(0);

    refreshGroupList();
    // No tab change has run for the first tab, so Save stays off until a tab change decides it.
    ui->actionSave->setEnabled(false);

    connect(ui->tabWidget, &QTabWidget::currentChanged, this,
            [this](int index) { currentTabChanged(ui->tabWidget->widget(index)); });
    connect(ui->groupCombo, &QComboBox::textActivated, this, &ResultsManagerImpl::setGroup);
    connect(ui->actionExit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionCovariance_matrix, &QAction::triggered, this,
            &ResultsManagerImpl::doCovarianceMatrix);
    connect(ui->actionCJS_Data, &QAction::triggered, this, &ResultsManagerImpl::doCjsData);
    connect(ui->actionTravel_Time_data, &QAction::triggered, this, &ResultsManagerImpl::doTTData);
    connect(ui->actionPrint, &QAction::triggered, this, &ResultsManagerImpl::doPrint);
    connect(ui->actionSave, &QAction::triggered, this, &ResultsManagerImpl::doSave);
}

// After this body runs, the tab widget may emit currentChanged while it deletes its pages. Without
// the disconnect, the lambda would reach this half-destroyed frame.
ResultsManagerImpl::~ResultsManagerImpl() {
    // The pages go with the tab widget after this frame: no tab change may reach it then.
    disconnect(ui->tabWidget, nullptr, this, nullptr);
}

// The order here is the tab order, because the constructor adds the tabs in this order.
std::vector<ResultsPage*> ResultsManagerImpl::pages() const {
    return {summaryPage, dataPage, errorsPage, travelTimePage, cjsPage, trackerPage};
}

ResultsPage* ResultsManagerImpl::currentPage() const {
    // Null when there is no current tab or the current tab is not a ResultsPage.
    return qobject_cast<ResultsPage*>(ui->tabWidget->currentWidget());
}

void ResultsManagerImpl::addPitCodes(const QStringList& codes) {
    trackerPage->addPitCodes(codes);
}

QStringList ResultsManagerImpl::trackedPits() const {
    return trackerPage->trackedPits();
}

QString ResultsManagerImpl::currentGroup() const {
    // An empty list gives a null string, whatever the combo's edit text holds.
    return ui->groupCombo->count() == 0 ? QString() : ui->groupCombo->currentText();
}

void ResultsManagerImpl::selectGroup(const QString& group) {
    // The match is exact and case-sensitive: "run1" does not select "Run1".
    const int index = ui->groupCombo->findText(group, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->groupCombo->setCurrentIndex(index);
}

// The refresh leaves entry 0 current. When the group has no entry, that entry is renamed to the
// group, so the combo shows it even without files. When the list is empty, nothing is shown.
void ResultsManagerImpl::makeGroupCurrent(const QString& group) {
    refreshGroupList();
    const int index = ui->groupCombo->findText(group, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        ui->groupCombo->setCurrentIndex(index);
    else if (ui->groupCombo->count() > 0)
        ui->groupCombo->setItemText(ui->groupCombo->currentIndex(), group);
}

// A widget that is not a ResultsPage is ignored.
void ResultsManagerImpl::updateCurrentPage(QWidget* page) {
    // Each page asks the scheduler for its build: a page whose build lets events through
    // is not built twice at once.
    if (auto* shown = qobject_cast<ResultsPage*>(page ? page : ui->tabWidget->currentWidget()))
        shown->updatePage();
}

// Every page is marked, but only the shown page rebuilds now; the others rebuild when their tab is
// shown.
void ResultsManagerImpl::setStale(bool rhs) {
    for (ResultsPage* page : pages())
        page->setStale(rhs);
    updateCurrentPage(nullptr);
}

void ResultsManagerImpl::setGroup(const QString& group) {
    makeGroupCurrent(group);
    setStale(true);
}

// The argument is unused; the folder is read again from the settings.
void ResultsManagerImpl::outputDirChanged(const QString&) {
    refreshGroupList();
    setStale(true);
}

void ResultsManagerImpl::currentTabChanged(QWidget* page) {
    const auto* shown = qobject_cast<ResultsPage*>(page);
    // Save is enabled only for a page that saves its report.
    ui->actionSave->setEnabled(shown && shown->savesReport());
    updateCurrentPage(page);
}

void ResultsManagerImpl::refreshGroupList() {
    // A group is listed when a file with any of these six suffixes carries its name.
    const QStringList extensions = {
        setting(ZandorSettings::ConfigSuffix), setting(ZandorSettings::DravoSuffix),
        setting(ZandorSettings::ErrorSuffix),  setting(ZandorSettings::DdSuffix),
        setting(ZandorSettings::TtSuffix),     setting(ZandorSettings::SeqSuffix)};
    // The edit text is cleared as well as the entries, so a typed name does not survive the
    // refresh.
    ui->groupCombo->clearEditText();
    ui->groupCombo->clear();
    ui->groupCombo->addItems(listBaseNames(folderSetting(ZandorSettings::OutputDir), extensions));
    if (ui->groupCombo->count() > 0)
        ui->groupCombo->setCurrentIndex(0);
}

void ResultsManagerImpl::doPrint() {
    QTextEdit* view = currentPage()->view();
    QPrinter printer(QPrinter::ScreenResolution);
    PrintRequest request;
    request.printer = &printer;
    request.parent = this;
    request.title = QStringLiteral("Print Document");
    // The printer dialog offers "selection" only when the view has text selected.
    request.offerSelection = view->textCursor().hasSelection();
    if (!Prompts::current().print(request))
        return;
    // QTextEdit::print prints only the selection when the user chose that range.
    view->print(&printer);
}

void ResultsManagerImpl::doSave() {
    // A page that is being built is saved once its report is whole.
    ResultsPage* page = currentPage();
    // The save runs once the page's build has finished. A page that does not save reports writes
    // an empty text. The proposed name is group_page.csv, for example "G1_Summary.csv" for a page
    // whose object name is "Summary".
    page->whenBuilt([this, page] {
        const QString text = page->savesReport() ? page->text() : QString();
        saveTextAs(ui->groupCombo->currentText() + "_" + page->objectName() + ".csv", text,
                   QStringLiteral("Text (*.txt)"));
    });
}

void ResultsManagerImpl::saveTextAs(const QString& defaultName, const QString& text,
                                    const QString& filter) {
    // The proposed file sits in the output folder taken from the settings.
    const QString proposed = folderSetting(ZandorSettings::OutputDir) + "/" + defaultName;
    const QString path = Prompts::saveFileName(this, QStringLiteral("Save File"), proposed, filter);
    // An empty path means the user cancelled, so nothing is written.
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed write
    // therefore leaves any existing file as it was.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (written) {
        QTextStream out(&file);
        // The text is written in the system's encoding.
        out.setEncoding(QStringConverter::System);
        out << text;
        out.flush();
        // Commit is tried only when the stream reports no error. Otherwise the save file is
        // discarded when it goes out of scope.
        written = out.status() == QTextStream::Ok && file.commit();
    }
    if (!written)
        Prompts::critical(this, QStringLiteral("Zandor"),
                          QStringLiteral("Could not write the file %1.").arg(path));
}

// The formats live in the report writer. These operations hand on to it.
QTextCursor ResultsManagerImpl::resetTextEdit(QTextEdit* view) {
    return report.resetTextEdit(view);
}

void ResultsManagerImpl::insertFileTableHeader(QTextTable* table) {
    report.insertFileTableHeader(table);
}

void ResultsManagerImpl::formatTableRow(QTextTable* table, int row,
                                        const QTextTableCellFormat& cellFmt,
                                        const QTextBlockFormat& blockFmt) {
    report.formatTableRow(table, row, cellFmt, blockFmt);
}

void ResultsManagerImpl::formatTableColumn(QTextTable* table, int column,
                                           const QTextTableCellFormat& cellFmt,
                                           const QTextBlockFormat& blockFmt) {
    report.formatTableColumn(table, column, cellFmt, blockFmt);
}

void ResultsManagerImpl::formatHeaderCells(QTextTable* table, int n) {
    report.formatHeaderCells(table, n);
}

// The global qualifier reaches the free function. An unqualified call would name this member and
// call itself forever.
QString ResultsManagerImpl::formatNumber(double x, int precision) const {
    return QString::fromLatin1(::formatNumber(x, precision).c_str());
}

QString ResultsManagerImpl::formatSqrt(double variance, int precision) const {
    return QString::fromLatin1(::formatSqrt(variance, precision).c_str());
}

void ResultsManagerImpl::updateSummaryPage() {
    summaryPage->updateSummaryPage();
}

void ResultsManagerImpl::updateDataSummaryPage() {
    dataPage->updateDataSummaryPage();
}

void ResultsManagerImpl::updateCjsPage() {
    cjsPage->updateCjsPage();
}

void ResultsManagerImpl::updateTtPage(const QString& run) {
    travelTimePage->updateTtPage(run);
}

void ResultsManagerImpl::updateErrorsPage(const QString& run) {
    errorsPage->updateErrorsPage(run);
}

void ResultsManagerImpl::summaryPageHome() {
    summaryPage->summaryPageHome();
}

void ResultsManagerImpl::dataSummaryPageHome() {
    dataPage->dataSummaryPageHome();
}

void ResultsManagerImpl::trackPitCode() {
    trackerPage->trackPitCode();
}

void ResultsManagerImpl::doCjsData() {
    cjsPage->doCjsData();
}

void ResultsManagerImpl::doCovarianceMatrix() {
    cjsPage->doCovarianceMatrix();
}

void ResultsManagerImpl::doTTData() {
    travelTimePage->doTTData();
}

void ResultsManagerImpl::onTrackerDetailChecked(int state) {
    trackerPage->onTrackerDetailChecked(state);
}

void ResultsManagerImpl::onShowLambdaChecked(int state) {
    cjsPage->onShowLambdaChecked(state);
}

void ResultsManagerImpl::onShowOneTableCjsChecked(int state) {
    cjsPage->onShowOneTableCjsChecked(state);
}

void ResultsManagerImpl::doSummaryAnchorClicked(const QUrl& url) {
    summaryPage->doSummaryAnchorClicked(url);
}

void ResultsManagerImpl::doDataAnchorClicked(const QUrl& url) {
    dataPage->doDataAnchorClicked(url);
}
