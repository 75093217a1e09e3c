#pragma once
// The text formats of the Results Manager's report pages, and the few operations that
// write with them: a view cleared for a new report, the formats of a table's rows, columns
// and header cells, the head of a file table, text at the start of a cell. GUI thread; the
// Results Manager owns one and lends it to its pages, which lay their reports out through
// it.
#include <QFont>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextFrameFormat>
#include <QTextTableCellFormat>
#include <QTextTableFormat>

class QTextEdit;
class QTextTable;

// The formats by their look.
struct ReportFormats {
    QFont fixedFont;         // "Courier", 8 point: the font of a file shown on a page
    QTextCharFormat normal;  // 8 point
    QTextCharFormat italic;  // 8-point italic
    QTextCharFormat fixed;   // the fixed font
    QTextCharFormat bold;    // 8-point bold
    QTextCharFormat plain;   // no property of its own
    QTextCharFormat title;   // 12-point bold, underlined
    QTextCharFormat heading; // 10-point bold
    QTextCharFormat label;   // as bold: file and table labels
    QTextTableFormat table;
    QTextTableCellFormat headerCell;
    QTextTableCellFormat cell; // data cells, 8 point
    QTextBlockFormat center;
    QTextBlockFormat right;
    QTextFrameFormat pageFrame;
    QTextBlockFormat indent;     // top margin 5, left indent 10
    QTextBlockFormat section;    // top margin 20
    QTextBlockFormat paragraph;  // top margin 10
    QTextBlockFormat line;       // top margin 1
    QTextBlockFormat indentLine; // top margin 1, left indent 10
};

class ReportWriter {
public:
    ReportWriter();

    const ReportFormats& formats() const { return f; }

    // Empties the view, gives its root frame the page frame format and returns its cursor
    // at the start of the empty document. Every page build begins with it.
    QTextCursor resetTextEdit(QTextEdit* view) const;
    // "Name", "Size (bytes)" and "Last Modified Date" in row 0, in the header-cell format.
    void insertFileTableHeader(QTextTable* table) const;
    // The cell format for every cell of the row (or column) and the block format for the
    // first block of each; nothing for a row (or column) outside the table.
    void formatTableRow(QTextTable* table, int row, const QTextTableCellFormat& cellFmt,
                        const QTextBlockFormat& blockFmt) const;
    void formatTableColumn(QTextTable* table, int column, const QTextTableCellFormat& cellFmt,
                           const QTextBlockFormat& blockFmt) const;
    // Header cells, centred: rows 0 to n - 1 and column 0.
    void formatHeaderCells(QTextTable* table, int n) const;

    // Text at the start of a cell; nothing for a cell outside the table.
    void writeCell(QTextTable* table, int row, int column, const QString& text,
                   const QTextCharFormat& format) const;
    // The texts in the cells of one row from `column` on, in the header-cell format.
    void writeHeads(QTextTable* table, int row, const QStringList& texts, int column = 0) const;

private:
    ReportFormats f;
};
