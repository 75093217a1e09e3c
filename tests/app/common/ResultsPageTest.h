#pragma once
// Base and helpers of the tests of the Results Manager and its pages: the output folder is
// "out" in the working folder (setFolders makes both folders relative instead), fixture
// folders are copied into the working folder, the window's pages are found by their class
// (its widgets by their object names, common/FindChild.h), and the tables of a page are
// read back cell by cell.
#include "common/AppTest.h"
#include "common/FindChild.h"

#include "app/results/ResultsManagerImpl.h"
#include "config/ZandorSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

#include <ostream>
#include <vector>

// Failure messages show texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toLatin1().constData() << '"';
}

// The window's page of that class.
template <class Page> Page& page(const ResultsManagerImpl& window) {
    return *onlyChild<Page>(&window);
}

inline void showTab(const ResultsManagerImpl& window, const char* name) {
    auto* tabs = child<QTabWidget>(&window, "tabWidget");
    tabs->setCurrentWidget(child<QWidget>(tabs, name));
}

// The top-level tables of a document, in order (tables inside tables are not looked at).
inline std::vector<QTextTable*> tables(QTextDocument* document) {
    std::vector<QTextTable*> found;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            found.push_back(table);
    return found;
}

inline QString cellText(QTextTable* table, int row, int column) {
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

inline QStringList rowTexts(QTextTable* table, int row) {
    QStringList texts;
    for (int column = 0; column < table->columns(); ++column)
        texts.append(cellText(table, row, column));
    return texts;
}

// Every row of a table as its cell texts.
inline std::vector<QStringList> rows(QTextTable* table) {
    std::vector<QStringList> all;
    for (int row = 0; row < table->rows(); ++row)
        all.push_back(rowTexts(table, row));
    return all;
}

class ResultsPageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ZandorSettings::instance().set(ZandorSettings::OutputDir,
                                       QFile::encodeName(workPath("out")).toStdString());
    }

    // The output and data folders of the run settings.
    static void setFolders(const QString& output, const QString& data) {
        ZandorSettings& settings = ZandorSettings::instance();
        settings.set(ZandorSettings::OutputDir, QFile::encodeName(output).toStdString());
        settings.set(ZandorSettings::DataDir, QFile::encodeName(data).toStdString());
    }

    // Copies every file below the fixture folder into the working folder, keeping the
    // sub-folders.
    bool copyFixtureTree(const QString& from) const {
        const QString root = fixture(from);
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        bool ok = true;
        while (it.hasNext()) {
            const QString path = it.next();
            const QString target = workPath(QDir(root).relativeFilePath(path));
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::remove(target);
            ok = QFile::copy(path, target) && ok;
        }
        return ok;
    }
};
