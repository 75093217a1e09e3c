/*
 * Sets up the report formats once in the constructor and provides the table helpers that pages
 * write through. A page calls resetTextEdit to start a report, then the row, column and header
 * helpers to format a table's cells before writeCell fills them. Every helper checks the row or
 * column against the table and does nothing outside it. writeCell inserts at a cell's first cursor
 * position, so a second write to the same cell goes in front of the text already there.
 */
#include "app/results/ReportWriter.h"

#include <QBrush>
#include <QColor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>

ReportWriter::ReportWriter() {
    const QString face = QStringLiteral("MS Shell Dlg 2");
    // The fixed font is also kept as a QFont, so that a page can set it on the view when it shows
    // a file.
    f.fixedFont = QFont(QStringLiteral("Courier"), 8, QFont::Normal, false);

    f.normal.setFont(QFont(face, 8, QFont::Normal));
    f.italic.setFont(QFont(face, 8, QFont::Normal, true));
    f.fixed.setFont(f.fixedFont);
    f.bold.setFont(QFont(face, 8, QFont::Bold));
    f.title.setFont(QFont(face, 12, QFont::Bold));
    f.title.setFontUnderline(true);
    f.heading.setFont(QFont(face, 10, QFont::Bold));
    f.label.setFont(QFont(face, 8, QFont::Bold));

    f.table.setCellPadding(5);
    f.table.setLeftMargin(10);

    f.headerCell.setBackground(QBrush(QColor(QStringLiteral("#CCFFFF"))));
    f.headerCell.setPadding(3);
    // The cell format carries character properties too, so header text comes out bold without a
    // bold character format.
    f.headerCell.setFontWeight(QFont::Bold);

    f.cell.setFontPointSize(8);
    f.cell.setLeftPadding(4);
    f.cell.setRightPadding(10);

    f.center.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    f.right.setAlignment(Qt::AlignRight);
    f.pageFrame.setMargin(10);

    f.indent.setTopMargin(5);
    f.indent.setLeftMargin(10);
    f.section.setTopMargin(20);
    f.paragraph.setTopMargin(10);
    f.paragraph.setBottomMargin(0);
    f.line.setTopMargin(1);
    f.line.setBottomMargin(0);
    f.indentLine.setTopMargin(1);
    f.indentLine.setBottomMargin(0);
    f.indentLine.setLeftMargin(10);
}

QTextCursor ReportWriter::resetTextEdit(QTextEdit* view) const {
    view->clear();
    // A file shown on the page left the view in the fixed font.
    view->setFont(QFont());
    view->document()->rootFrame()->setFrameFormat(f.pageFrame);
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::Start);
    return cursor;
}

void ReportWriter::insertFileTableHeader(QTextTable* table) const {
    writeHeads(table, 0,
               {QStringLiteral("Name"), QStringLiteral("Size (bytes)"),
                QStringLiteral("Last Modified Date")});
}

void ReportWriter::formatTableRow(QTextTable* table, int row, const QTextTableCellFormat& cellFmt,
                                  const QTextBlockFormat& blockFmt) const {
    // A row outside the table formats nothing.
    if (row < 0 || row >= table->rows())
        return;
    for (int column = 0; column < table->columns(); ++column) {
        QTextTableCell cell = table->cellAt(row, column);
        cell.setFormat(cellFmt);
        // Only the cell's first block receives the block format; blocks inserted later keep their
        // own.
        cell.firstCursorPosition().setBlockFormat(blockFmt);
    }
}

void ReportWriter::formatTableColumn(QTextTable* table, int column,
                                     const QTextTableCellFormat& cellFmt,
                                     const QTextBlockFormat& blockFmt) const {
    if (column < 0 || column >= table->columns())
        return;
    for (int row = 0; row < table->rows(); ++row) {
        QTextTableCell cell = table->cellAt(row, column);
        cell.setFormat(cellFmt);
        cell.firstCursorPosition().setBlockFormat(blockFmt);
    }
}

// Example: n = 2 formats rows 0 and 1 and then column 0. The cells of column 0 in those rows get
// the same formats twice.
void ReportWriter::formatHeaderCells(QTextTable* table, int n) const {
    for (int row = 0; row < n; ++row)
        formatTableRow(table, row, f.headerCell, f.center);
    formatTableColumn(table, 0, f.headerCell, f.center);
}

void ReportWriter::writeCell(QTextTable* table, int row, int column, const QString& text,
                             const QTextCharFormat& format) const {
    if (row < 0 || column < 0 || row >= table->rows() || column >= table->columns())
        return;
    // Text goes in front of anything already in the cell.
    table->cellAt(row, column).firstCursorPosition().insertText(text, format);
}

void ReportWriter::writeHeads(QTextTable* table, int row, const QStringList& texts,
                              int column) const {
    for (const QString& text : texts)
        writeCell(table, row, column++, text, f.headerCell);
}
