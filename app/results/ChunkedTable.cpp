#include "app/results/ChunkedTable.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace {
// A chunk's cells: well under 0.1 s of the view's layout; a chunk of estimates in many
// columns takes it longer a cell than one of few.
constexpr int cellsPerChunk = 3000;
constexpr int mostRowsPerChunk = 500;
constexpr int fewestRowsPerChunk = 50;

// Marks the chunks after the first in their table format, so that the plain text of a
// document finds its seams.
constexpr int continuesTable = QTextFormat::UserProperty + 0x2a1;

// Beyond the width that QFontMetricsF gives a text, for the view's rounding of it.
constexpr qreal widthSlack = 1;
} // namespace

ChunkedTable::ChunkedTable(int headerRows, int bodyRows, int columns,
                           const QTextTableFormat& format, const QFont& base)
    : headerRows(headerRows), bodyRows(bodyRows), columns(columns), format(format), base(base),
      chunkRows(rowsPerChunk(columns)),
      chunkCount(std::max(1, (bodyRows + chunkRows - 1) / chunkRows)),
      widths(std::size_t(std::max(columns, 0)), 0) {}

int ChunkedTable::rowsPerChunk(int columns) {
    return std::clamp(cellsPerChunk / std::max(columns, 1), fewestRowsPerChunk, mostRowsPerChunk);
}

int ChunkedTable::endBodyRow(int chunk) const {
    return chunk + 1 == chunkCount ? bodyRows : firstBodyRow(chunk + 1);
}

int ChunkedTable::rowInChunk(int bodyRow) const {
    return bodyRow < chunkRows ? headerRows + bodyRow : bodyRow % chunkRows;
}

void ChunkedTable::note(int column, const QString& text, const QTextCharFormat& textFormat,
                        const QTextTableCellFormat& cellFormat, int columnSpan) {
    if (chunkCount < 2 || column < 0 || column >= columns)
        return;
    const qreal width = metrics(textFormat).horizontalAdvance(text) + padding(cellFormat);
    if (columnSpan > 1)
        spanning.push_back({column, std::min(columnSpan, columns - column), width});
    else
        widths[std::size_t(column)] = std::max(widths[std::size_t(column)], width);
}

const QFontMetricsF& ChunkedTable::metrics(const QTextCharFormat& textFormat) {
    for (const auto& [noted, metrics] : fonts) {
        if (noted == textFormat)
            return metrics;
    }
    fonts.emplace_back(textFormat, QFontMetricsF(textFormat.font().resolve(base)));
    return fonts.back().second;
}

qreal ChunkedTable::padding(const QTextTableCellFormat& cellFormat) const {
    // A side without a padding of its own has the table's.
    const auto side = [&](int property) {
        return cellFormat.hasProperty(property) ? cellFormat.doubleProperty(property)
                                                : format.cellPadding();
    };
    return side(QTextFormat::TableCellLeftPadding) + side(QTextFormat::TableCellRightPadding);
}

QTextTableFormat ChunkedTable::chunkFormat(int chunk) const {
    if (chunkCount < 2)
        return format;
    std::vector<qreal> fixed = widths;
    // A text over several columns, wider than they are together with the spacing between
    // them, widens each of them alike.
    for (const Spanning& text : spanning) {
        qreal together = format.cellSpacing() * (text.span - 1);
        for (int i = 0; i < text.span; ++i)
            together += fixed[std::size_t(text.column + i)];
        if (together < text.width) {
            for (int i = 0; i < text.span; ++i)
                fixed[std::size_t(text.column + i)] += (text.width - together) / text.span;
        }
    }
    QList<QTextLength> constraints;
    for (qreal width : fixed)
        constraints.append(QTextLength(QTextLength::FixedLength, std::ceil(width + widthSlack)));
    QTextTableFormat chunkFormat = format;
    chunkFormat.setColumnWidthConstraints(constraints);
    if (chunk > 0) {
        // Over the bottom border and spacing of the chunk before and its own top ones: its
        // first row then stands where the next row of the chunk before would.
        chunkFormat.setTopMargin(-(2 * format.border() + format.cellSpacing()));
        chunkFormat.setProperty(continuesTable, true);
    }
    return chunkFormat;
}

QTextTable* ChunkedTable::insert(QTextCursor& cursor, int chunk) {
    const int rows = endBodyRow(chunk) - firstBodyRow(chunk) + (chunk == 0 ? headerRows : 0);
    return cursor.insertTable(rows, columns, chunkFormat(chunk));
}

QString ChunkedTable::plainText(const QTextDocument& document) {
    QString text = document.toPlainText();
    // A chunk after the first begins right after the end of the one before it: the start of
    // its frame is the line break too many. From the last seam back, so that the positions
    // before it hold.
    const QList<QTextFrame*> frames = document.rootFrame()->childFrames();
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame) {
        const int start = (*frame)->firstPosition() - 1;
        if ((*frame)->frameFormat().boolProperty(continuesTable) && start >= 0 &&
            start < text.size() && text.at(start) == QLatin1Char('\n'))
            text.remove(start, 1);
    }
    return text;
}
