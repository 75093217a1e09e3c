#pragma once
// Base of the tests of the Results Manager's report pages: the output folder is "out" in
// the working folder, fixtures of tests/data/results are copied into it, and the tables of
// a page are read back cell by cell.
#include "common/AppTest.h"

#include "config/ZandorSettings.h"

#include <QFile>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <ostream>

// Failure messages show texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toLatin1().constData() << '"';
}

// The top-level tables of a document, in order.
inline QList<QTextTable*> tablesOf(QTextDocument* document) {
    QList<QTextTable*> tables;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame))
            tables.append(table);
    return tables;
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

class ResultsPageTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ZandorSettings::instance().set(ZandorSettings::OutputDir,
                                       QFile::encodeName(workPath("out")).toStdString());
    }
    // Copies tests/data/results/<fixtureName> into the output folder as <name>.
    void copyFixture(const QString& fixtureName, const QString& name) {
        QFile source(fixture("results/" + fixtureName));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << fixtureName.toStdString();
        writeFile("out/" + name, source.readAll());
    }
};
