#pragma once
// Helpers of the Results Manager's page tests: fixture folders copied into the working
// folder, the output and data folders of the run settings, and the tables of a page read
// back as cell texts.
#include "config/ZandorSettings.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QWidget>

#include <vector>

namespace results_test {

// Copies every file below `from` into `to`, keeping the sub-folders.
inline bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    bool ok = true;
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(path);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::remove(target);
        ok = QFile::copy(path, target) && ok;
    }
    return ok;
}

inline void setFolders(const QString& output, const QString& data) {
    ZandorSettings& settings = ZandorSettings::instance();
    settings.set(ZandorSettings::OutputDir, QFile::encodeName(output).toStdString());
    settings.set(ZandorSettings::DataDir, QFile::encodeName(data).toStdString());
}

// The tables of a document in document order (tables inside tables are not looked at).
inline std::vector<QTextTable*> tables(QTextDocument* document) {
    std::vector<QTextTable*> found;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            found.push_back(table);
    return found;
}

inline QString cellText(QTextTable* table, int row, int column) {
    QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

// Every row of a table as its cell texts.
inline std::vector<QStringList> rows(QTextTable* table) {
    std::vector<QStringList> all;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columns(); ++c)
            row.append(cellText(table, r, c));
        all.push_back(row);
    }
    return all;
}

inline void showTab(QTabWidget* tabs, const QString& name) {
    tabs->setCurrentWidget(tabs->findChild<QWidget*>(name));
}

} // namespace results_test
