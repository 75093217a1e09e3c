// The summary page (the output files of the group, per run) and the data page (the input
// files of every run of the group). Every file name is a link that shows the file.
#include "app/results/ResultsManagerImpl.h"

#include "app/common/Latin1.h"

#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/ZandorSettings.h"
#include "engine/RunInfoDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace {
QString runSetting(int key) {
    return QString::fromLatin1(ZandorSettings::instance().getString(key).c_str());
}

// The link of a file name: every character outside the unreserved set is percent-encoded,
// so names holding "&", "#", "%", "?", ":" or quotes survive the trip through the view.
QString fileHref(const QString& name) {
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

QString fileOfLink(const QUrl& url) {
    return QUrl::fromPercentEncoding(url.toEncoded());
}

// The regular files of the output folder by lower-case name. A link to a FIFO or a device
// passes the folder's file filter; it is no output file and is not listed.
void listOutputFolder(QHash<QString, QFileInfoList>& listing) {
    listing.clear();
    const QFileInfoList entries =
        QDir(fileNameOf(ZandorSettings::instance().getString(ZandorSettings::OutputDir)))
            .entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& info : entries)
        if (info.isFile())
            listing[info.fileName().toLower()].append(info);
}

// Inserts the name as text carrying its link, never as markup made from the name.
void insertFileLink(QTextCursor cursor, const QString& name, QTextCharFormat format) {
    format.setAnchor(true);
    format.setAnchorHref(fileHref(name));
    format.setForeground(QColor(Qt::blue));
    format.setFontUnderline(true);
    cursor.insertText(name, format);
}
} // namespace

// How much of a clicked file is shown: interrogation files run to hundreds of megabytes.
static constexpr qint64 shownFileBytes = 4 * 1024 * 1024;

// Shows the file's text in the view in the fixed font, at most the first 4 MB of it, with
// the line ends of Windows files read as plain line ends. False when it does not open.
static bool showFileText(QTextBrowser* view, const QFont& font, const QString& path) {
    // Only a regular file is shown: opening a FIFO would block the window until a writer
    // came, and a device need not end.
    if (!isRegularFile(QFile::encodeName(path).toStdString()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    QByteArray bytes = file.read(shownFileBytes);
    bytes.replace("\r\n", "\n");
    QString text = QString::fromLatin1(bytes);
    if (size > shownFileBytes || !file.atEnd()) {
        if (!text.endsWith('\n'))
            text += '\n';
        text += QStringLiteral("[Only the first 4 MB of this file (%1 bytes) are shown; the "
                               "rest is not shown.]\n")
                    .arg(size);
    }
    view->document()->clear();
    view->setFont(font);
    view->setPlainText(text);
    return true;
}

void ResultsManagerImpl::updateSummaryPage() {
    if (!summaryStale)
        return;
    QTextCursor cursor = resetTextEdit(summaryTextBrowser);
    QString group = groupCombo->currentText();
    if (group.isEmpty()) {
        cursor.insertText(QStringLiteral("No group selected."), boldFormat);
        summaryStale = false;
        return;
    }
    cursor.insertText("Summary Report for \"" + group + "\"", titleFormat);

    makeGroupCurrent(group);

    RunInfoDocument doc;
    std::vector<std::string> names;
    bool combined = false;
    if (doc.load(groupText(group))) {
        names = doc.runNames();
        combined = doc.isCombined();
    }
    if (names.empty())
        names.push_back(groupText(group));

    // One listing of the output folder for the whole page, looked up by lower-case name.
    listOutputFolder(outputListing);

    // One edit block: the view lays the page out once, not after every table.
    cursor.beginEditBlock();
    if (combined)
        insertCombinedCaptureHistorySection(cursor, group);
    for (const std::string& name : names)
        insertOutputFilesSection(cursor, latin1(name), combined);
    cursor.endEditBlock();
    outputListing.clear();
    summaryStale = false;
}

void ResultsManagerImpl::insertCombinedCaptureHistorySection(QTextCursor& cursor,
                                                             const QString& group) {
    const std::string path = groupFilePath(group, ZandorSettings::DravoSuffix);
    const QFileInfo info(fileNameOf(path));
    if (path.empty() || !info.isFile())
        return;
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText("Capture History file for combined group \"" + group + "\":", boldFormat);
    cursor.insertBlock(paragraphBlockFormat);
    QTextTable* table = cursor.insertTable(2, 3, tableFormat);
    formatTableRow(table, 0, headerCellFormat, centerBlockFormat);
    insertFileTableHeader(table);
    fillFileRow(table, 1, info);
    cursor.movePosition(QTextCursor::End);
}

void ResultsManagerImpl::insertOutputFilesSection(QTextCursor& cursor, const QString& runName,
                                                  bool combined) {
    QStringList candidates;
    for (int key : {ZandorSettings::ErrorSuffix, ZandorSettings::TtSuffix, ZandorSettings::DdSuffix,
                    ZandorSettings::SeqSuffix})
        candidates.append(runName + "." + runSetting(key));
    if (!combined)
        candidates.append(runName + "." + runSetting(ZandorSettings::DravoSuffix));

    QFileInfoList files;
    const bool listed = !outputListing.isEmpty();
    if (!listed)
        listOutputFolder(outputListing);
    QSet<QString> taken;
    for (const QString& candidate : candidates) {
        const QString key = candidate.toLower();
        if (taken.contains(key))
            continue;
        taken.insert(key);
        files += outputListing.value(key);
    }
    if (!listed)
        outputListing.clear();
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
    });

    if (files.isEmpty()) {
        cursor.insertBlock(paragraphBlockFormat);
        cursor.insertText(QStringLiteral("No data found."), boldFormat);
        return;
    }
    cursor.insertBlock(sectionBlockFormat);
    cursor.insertText("Output files for \"" + runName + "\":", boldFormat);
    cursor.insertBlock(paragraphBlockFormat);
    QTextTable* table = cursor.insertTable(files.size() + 1, 3, tableFormat);
    formatTableRow(table, 0, headerCellFormat, centerBlockFormat);
    insertFileTableHeader(table);
    for (int i = 0; i < files.size(); ++i)
        fillFileRow(table, i + 1, files[i]);
    cursor.movePosition(QTextCursor::End);
}

void ResultsManagerImpl::fillFileRow(QTextTable* table, int row, const QFileInfo& fileInfo) {
    insertFileLink(table->cellAt(row, 0).firstCursorPosition(), fileInfo.fileName(),
                   QTextCharFormat());
    table->cellAt(row, 1).firstCursorPosition().insertText(QString::number(fileInfo.size()));
    table->cellAt(row, 2).firstCursorPosition().insertText(
        fileInfo.lastModified().toString(Qt::TextDate));
}

void ResultsManagerImpl::updateDataSummaryPage() {
    if (!dataStale)
        return;
    QTextCursor cursor = resetTextEdit(dataTextBrowser);
    const QString group = groupCombo->currentText();
    if (group.isEmpty())
        cursor.insertText(QStringLiteral("No group selected."), boldFormat);
    else
        writeDataInputReport(cursor, group);
    statusBar()->clearMessage();
    dataStale = false;
}

void ResultsManagerImpl::writeDataInputReport(QTextCursor& cursor, const QString& group) {
    cursor.insertText("Data Input Report for \"" + group + "\"", titleFormat);
    RunInfoDocument doc;
    if (!doc.load(groupText(group))) {
        cursor.insertBlock(paragraphBlockFormat);
        cursor.insertText(QStringLiteral("Can't find run configuration information."), boldFormat);
        return;
    }
    cursor.beginEditBlock();
    for (const RunRecord& run : doc.runs())
        insertInputFilesSection(cursor, run);
    cursor.endEditBlock();
}

void ResultsManagerImpl::insertInputFilesSection(QTextCursor& cursor, const RunRecord& run) {
    cursor.beginEditBlock();
    cursor.insertBlock(sectionBlockFormat);
    cursor.insertText("Input files for \"" + latin1(run.name) + "\":", headingFormat);
    cursor.insertBlock(paragraphBlockFormat);
    QTextTable* table = cursor.insertTable(5, 4, tableFormat);
    for (int column = 0; column < 4; ++column)
        table->cellAt(0, column).setFormat(headerCellFormat);
    for (int row = 1; row < 5; ++row)
        table->cellAt(row, 0).setFormat(headerCellFormat);
    const char* heads[] = {"Name", "Size (bytes)", "Last Modified Date"};
    for (int column = 1; column < 4; ++column)
        table->cellAt(0, column).firstCursorPosition().insertText(
            QString::fromLatin1(heads[column - 1]), headerCellFormat);
    const char* kinds[] = {"Observations", "Tags", "Mortalities", "Recaptures"};
    for (int row = 1; row < 5; ++row)
        table->cellAt(row, 0).firstCursorPosition().insertText(QString::fromLatin1(kinds[row - 1]),
                                                               headerCellFormat);
    const QString dir = fileNameOf(run.dataDir);
    fillInputFileRow(table, 1, dir, fileNameOf(run.obsFile));
    fillInputFileRow(table, 2, dir, fileNameOf(run.tagFile));
    fillInputFileRow(table, 3, dir, fileNameOf(run.mortFile));
    fillInputFileRow(table, 4, dir, fileNameOf(run.recapFile));
    cursor.movePosition(QTextCursor::End);
    cursor.endEditBlock();
}

void ResultsManagerImpl::fillInputFileRow(QTextTable* table, int row, const QString& dir,
                                          const QString& file) {
    const QFileInfo info(dir + "/" + file);
    if (file.isEmpty() || file == QLatin1String("none") || !info.isFile()) {
        for (int column = 1; column < 4; ++column)
            table->cellAt(row, column).firstCursorPosition().insertText(QStringLiteral("NA"));
        return;
    }
    insertFileLink(table->cellAt(row, 1).firstCursorPosition(), file, QTextCharFormat());
    table->cellAt(row, 2).firstCursorPosition().insertText(QString::number(info.size()),
                                                           cellFormat);
    table->cellAt(row, 3).firstCursorPosition().insertText(
        info.lastModified().toString(Qt::TextDate));
}

void ResultsManagerImpl::doSummaryAnchorClicked(const QUrl& url) {
    statusBar()->showMessage(QStringLiteral("Loading content..."));
    const QString path =
        fileNameOf(ZandorSettings::instance().getString(ZandorSettings::OutputDir)) + "/" +
        fileOfLink(url);
    if (showFileText(summaryTextBrowser, fixedFont, path))
        statusBar()->showMessage(QString());
}

void ResultsManagerImpl::doDataAnchorClicked(const QUrl& url) {
    statusBar()->showMessage(QStringLiteral("Loading content..."));
    RunInfoDocument doc;
    if (doc.load(groupText(groupCombo->currentText()))) {
        const QString path = fileNameOf(doc.dataDir()) + "/" + fileOfLink(url);
        if (!showFileText(dataTextBrowser, fixedFont, path))
            return;
    }
    statusBar()->showMessage(QString());
}

void ResultsManagerImpl::summaryPageHome() {
    summaryStale = true;
    updateSummaryPage();
}

void ResultsManagerImpl::dataSummaryPageHome() {
    dataStale = true;
    updateDataSummaryPage();
}
