/*
 * Builds the summary tab's report. For the shown group it lists, one table per run, the
 * output-folder files named after the run plus one of the configured output suffixes, with each
 * file's size and modification time. A combined group also gets a section for its own
 * capture-history file. Each build goes through the build scheduler and writes through a
 * ReportEdit in steps that can throw GiveWay, which abandons the edit. The output folder is read
 * once per build into outputListing and cleared afterwards. A file-name link shows that file's
 * text in the same browser, and Back rebuilds the listing.
 */
#include "app/results/SummaryPage.h"

#include "ui_SummaryPage.h"

#include "app/common/Latin1.h"
#include "app/results/BuildScheduler.h"
#include "app/results/FileLinks.h"
#include "app/results/ReportEdit.h"
#include "app/results/ReportWriter.h"
#include "app/results/ResultsManagerImpl.h"
#include "config/FileNameEncoding.h"
#include "config/ZandorSettings.h"
#include "engine/RunInfoDocument.h"
#include "results/GroupFiles.h"

#include <QDateTime>
#include <QDir>
#include <QSet>
#include <QTextBrowser>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace {
// Settings text read as Latin-1, for the suffixes that are joined to run names.
QString runSetting(int key) {
    return QString::fromLatin1(ZandorSettings::instance().getString(key).c_str());
}

// Folder settings go through fileNameOf, so they name the folder as the file system does.
QString folderSetting(int key) {
    return fileNameOf(ZandorSettings::instance().getString(key));
}

// The regular files of the output folder by lower-case name. A link to a FIFO or a device
// passes the folder's file filter; it is no output file and is not listed.
void listOutputFolder(QHash<QString, QFileInfoList>& listing) {
    // Keys are lower-cased so that a lookup matches a name whatever its case. On a case-sensitive
    // file system two files can share a key, so each key holds a list.
    listing.clear();
    const QFileInfoList entries =
        QDir(folderSetting(ZandorSettings::OutputDir)).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : entries)
        if (info.isFile())
            listing[info.fileName().toLower()].append(info);
}
} // namespace

SummaryPage::SummaryPage(ResultsManagerImpl& frame, const ReportWriter& report,
                         BuildScheduler& builds)
    : ResultsPage(frame, report, builds), ui(std::make_unique<Ui::SummaryPage>()) {
    ui->setupUi(this);
    QTextBrowser* browser = ui->summaryTextBrowser;
    setUpFileBrowser(browser, report.formats().pageFrame);
    connect(browser, &QTextBrowser::anchorClicked, this, &SummaryPage::doSummaryAnchorClicked);
    connect(ui->backButton, &QPushButton::clicked, this, &SummaryPage::summaryPageHome);
}

SummaryPage::~SummaryPage() = default;

QTextEdit* SummaryPage::view() const {
    return ui->summaryTextBrowser;
}

void SummaryPage::updatePage() {
    // Afterwards the view's cursor goes to the start and is scrolled into view, so the tab shows
    // the report's top whenever it is dispatched.
    updateSummaryPage();
    QTextCursor cursor = ui->summaryTextBrowser->textCursor();
    cursor.movePosition(QTextCursor::Start);
    ui->summaryTextBrowser->setTextCursor(cursor);
    ui->summaryTextBrowser->ensureCursorVisible();
}

void SummaryPage::updateSummaryPage() {
    // The scheduler is asked for a build keyed by this page; the build runs buildSummaryPage,
    // which writes nothing unless the page is stale.
    builds.request(this, [this] { buildSummaryPage(); });
}

void SummaryPage::buildSummaryPage() {
    // A built page keeps its report; only setStale(true), from the frame or from Back, leads to a
    // rewrite.
    if (!isStale())
        return;
    // The listing of a group of thousands of runs is written in steps that let events
    // through; a newer request, or the page leaving the screen, ends the build with the page
    // left stale and empty.
    BuildSteps steps = buildSteps();
    ReportEdit edit(ui->summaryTextBrowser, report, steps);
    try {
        writePage(edit.cursor(), steps);
    } catch (const BuildSteps::GiveWay&) {
        // Everything written so far is discarded. setStale(false) was never reached, so the page
        // stays stale and is built again on its next dispatch.
        edit.abandon();
    }
    // Cleared on both paths, so a later call of insertOutputFilesSection from outside a build
    // lists the folder afresh.
    outputListing.clear();
}

void SummaryPage::writePage(QTextCursor& cursor, BuildSteps& steps) {
    const ReportFormats& f = report.formats();
    const QString group = this->group();
    // An empty group still counts as built: the message stays until the page is marked stale
    // again.
    if (group.isEmpty()) {
        cursor.insertText(QStringLiteral("No group selected."), f.bold);
        setStale(false);
        return;
    }
    cursor.insertText("Summary Report for \"" + group + "\"", f.title);

    frame.makeGroupCurrent(group);
    steps.step();

    RunInfoDocument doc;
    std::vector<std::string> names;
    bool combined = false;
    // If the run-info file fails to load or lists no runs, the group is its own run. For example,
    // group "G" with no run-info gives one section of files named G.<suffix>.
    if (doc.load(groupText(group))) {
        names = doc.runNames();
        combined = doc.isCombined();
    }
    if (names.empty())
        names.push_back(groupText(group));
    steps.step();

    // One listing of the output folder for the whole page, looked up by lower-case name.
    listOutputFolder(outputListing);
    steps.step();

    // In a combined group the capture-history file belongs to the group, so it gets its own
    // section here and is left out of each run's candidates below.
    if (combined)
        insertCombinedCaptureHistorySection(cursor, group);
    for (const std::string& name : names) {
        insertOutputFilesSection(cursor, latin1(name), combined);
        steps.step();
    }
    setStale(false);
}

void SummaryPage::insertCombinedCaptureHistorySection(QTextCursor& cursor, const QString& group) {
    const ReportFormats& f = report.formats();
    const std::string path = groupFilePath(group, ZandorSettings::DravoSuffix);
    const QFileInfo info(fileNameOf(path));
    // An empty path or a path that is not a regular file gives no section at all, not even a "No
    // data found." line.
    if (path.empty() || !info.isFile())
        return;
    cursor.insertBlock(f.paragraph);
    cursor.insertText("Capture History file for combined group \"" + group + "\":", f.bold);
    cursor.insertBlock(f.paragraph);
    // Row 0 is the header and row 1 the file; the three columns hold link, size and date.
    QTextTable* table = cursor.insertTable(2, 3, f.table);
    report.formatTableRow(table, 0, f.headerCell, f.center);
    report.insertFileTableHeader(table);
    fillFileRow(table, 1, info);
    // Moves past the table, so the next section starts after it rather than inside its last cell.
    cursor.movePosition(QTextCursor::End);
}

void SummaryPage::insertOutputFilesSection(QTextCursor& cursor, const QString& runName,
                                           bool combined) {
    const ReportFormats& f = report.formats();
    QStringList candidates;
    // Example: run "R1" gives R1.<error>, R1.<tt>, R1.<dd> and R1.<seq>, plus R1.<dravo> unless
    // the group is combined; each is looked up lower-cased.
    for (int key : {ZandorSettings::ErrorSuffix, ZandorSettings::TtSuffix, ZandorSettings::DdSuffix,
                    ZandorSettings::SeqSuffix})
        candidates.append(runName + "." + runSetting(key));
    if (!combined)
        candidates.append(runName + "." + runSetting(ZandorSettings::DravoSuffix));

    QFileInfoList files;
    // Outside a build outputListing is empty, so the folder is listed for this call alone and
    // cleared again below.
    const bool listed = !outputListing.isEmpty();
    if (!listed)
        listOutputFolder(outputListing);
    QSet<QString> taken;
    for (const QString& candidate : candidates) {
        const QString key = candidate.toLower();
        // Two suffix settings that differ only in case give the same key; the set keeps their
        // files from being listed twice.
        if (taken.contains(key))
            continue;
        taken.insert(key);
        files += outputListing.value(key);
    }
    if (!listed)
        outputListing.clear();
    // Being stable, the sort keeps names that are equal apart from case in the order the
    // candidates found them.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
    });

    if (files.isEmpty()) {
        cursor.insertBlock(f.paragraph);
        cursor.insertText(QStringLiteral("No data found."), f.bold);
        return;
    }
    cursor.insertBlock(f.section);
    cursor.insertText("Output files for \"" + runName + "\":", f.bold);
    cursor.insertBlock(f.paragraph);
    // One header row plus a row per file; for example, three files give a four-row table.
    QTextTable* table = cursor.insertTable(files.size() + 1, 3, f.table);
    report.formatTableRow(table, 0, f.headerCell, f.center);
    report.insertFileTableHeader(table);
    for (int i = 0; i < files.size(); ++i)
        fillFileRow(table, i + 1, files[i]);
    cursor.movePosition(QTextCursor::End);
}

void SummaryPage::fillFileRow(QTextTable* table, int row, const QFileInfo& fileInfo) {
    insertFileLink(table->cellAt(row, 0).firstCursorPosition(), fileInfo.fileName(),
                   QTextCharFormat());
    // Size in bytes, then the modification time in Qt::TextDate form.
    table->cellAt(row, 1).firstCursorPosition().insertText(QString::number(fileInfo.size()));
    table->cellAt(row, 2).firstCursorPosition().insertText(
        fileInfo.lastModified().toString(Qt::TextDate));
}

void SummaryPage::doSummaryAnchorClicked(const QUrl& url) {
    showStatus(QStringLiteral("Loading content..."));
    // The link's file is looked up in the output folder, the same folder the listing was read
    // from.
    const QString path = folderSetting(ZandorSettings::OutputDir) + "/" + fileOfLink(url);
    // Only a true result clears "Loading content..."; otherwise the status is left as the call
    // leaves it.
    if (showFileText(ui->summaryTextBrowser, report.formats().fixedFont, path))
        showStatus(QString());
}

void SummaryPage::summaryPageHome() {
    // Marking the page stale first forces the build to rewrite the listing even when nothing
    // changed, replacing any file text a link put in the view.
    setStale(true);
    updateSummaryPage();
}
