#pragma once
// A report table of many rows, written as consecutive tables ("chunks") of a bounded number
// of rows each. The view lays a table out whole at any change of it, and a table of ten
// thousand rows takes it a second and more in one piece; a chunk takes it a tenth of that,
// and a page that lays each chunk out as it is written lets the window's events through
// between them. The chunks read as one table: the header rows are those of the first chunk
// only; every chunk's columns are fixed at the widths that the widest cell of each column,
// over all rows, needs; each chunk after the first overlaps the borders and spacing of the
// one before it, so that the seam looks like the boundary of two rows; and plainText()
// leaves out the break that the view's plain text has between two chunks. A table that fits
// in one chunk is a plain table, as if it had never been chunked. GUI thread; one per table
// of a page build.
#include <QFontMetricsF>
#include <QString>
#include <QTextCharFormat>
#include <QTextTableCellFormat>
#include <QTextTableFormat>

#include <utility>
#include <vector>

class QTextCursor;
class QTextDocument;
class QTextTable;

class ChunkedTable {
public:
    // The table's header rows, its body rows and its columns; `base` is the document's font,
    // which the cells' formats refine.
    ChunkedTable(int headerRows, int bodyRows, int columns, const QTextTableFormat& format,
                 const QFont& base);

    // The body rows of a chunk of a table of `columns` columns: a chunk holds at most a few
    // thousand cells, which the view lays out in well under a tenth of a second.
    static int rowsPerChunk(int columns);

    int chunks() const { return chunkCount; }
    // The body rows of a chunk: [firstBodyRow, endBodyRow).
    int firstBodyRow(int chunk) const { return chunk * chunkRows; }
    int endBodyRow(int chunk) const;
    // The row of a body row in its chunk: the first chunk holds the header rows above its
    // body rows.
    int rowInChunk(int bodyRow) const;

    // Notes a cell's text, in the format it will be written with, for the columns' widths:
    // every cell of a table of more than one chunk is noted before its first chunk is
    // inserted; a table of one chunk needs none. A text over several columns from `column`
    // on widens them only when they are too narrow for it together.
    void note(int column, const QString& text, const QTextCharFormat& textFormat,
              const QTextTableCellFormat& cellFormat, int columnSpan = 1);

    // Inserts a chunk at the cursor, which must stand at the end of the report or of the
    // chunk before, and returns it; the cursor is then in its first cell.
    QTextTable* insert(QTextCursor& cursor, int chunk);

    // The document's plain text, with one line break fewer at every seam of two chunks: as
    // the plain text of the table unchunked.
    static QString plainText(const QTextDocument& document);

private:
    // The widths of the columns in the table's format: the widest cell of each.
    QTextTableFormat chunkFormat(int chunk) const;
    const QFontMetricsF& metrics(const QTextCharFormat& format);
    qreal padding(const QTextTableCellFormat& cellFormat) const;

    int headerRows;
    int bodyRows;
    int columns;
    QTextTableFormat format;
    QFont base;
    int chunkRows;
    int chunkCount;
    std::vector<qreal> widths; // of each column, its padding included
    struct Spanning {
        int column;
        int span;
        qreal width;
    };
    std::vector<Spanning> spanning;
    std::vector<std::pair<QTextCharFormat, QFontMetricsF>> fonts; // the few formats noted
};
