#include "app/common/WrappedRows.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>

namespace {
// A line up to this long is laid out whole.
constexpr int wholeLayout = 4096;
} // namespace

QTextOption WrappedRows::option(const QString& text) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // A part of a line must not find a direction of its own.
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    return option;
}

WrappedRows::WrappedRows(const QString& text, const QFont& font, qreal width, QPaintDevice* device)
    : length(static_cast<int>(text.size())), font(font), width(width) {
    const QTextOption textOption = option(text);
    direction = textOption.textDirection();
    tops.push_back(0);
    // About eight rows a piece: a row's break depends only on the text from its start to a
    // little past its end, so every row but a piece's last is the row of the whole line.
    const qreal charWidth = std::max<qreal>(1, QFontMetricsF(font, device).averageCharWidth());
    int piece = length <= wholeLayout ? length : std::clamp(int(8 * width / charWidth), 256, 16384);
    int from = 0;
    while (true) {
        const int to = std::min(length, from + piece);
        QTextLayout layout(text.mid(from, to - from), font, device);
        layout.setTextOption(textOption);
        layout.beginLayout();
        for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine())
            row.setLineWidth(width);
        layout.endLayout();
        const bool last = to == length;
        const int kept = last ? layout.lineCount() : layout.lineCount() - 1;
        if (kept <= 0 && !last) {
            piece *= 2; // one row longer than the piece
            continue;
        }
        for (int i = 0; i < kept; ++i) {
            const QTextLine row = layout.lineAt(i);
            starts.push_back(from + row.textStart());
            tops.push_back(tops.back() + float(row.height()));
        }
        if (last)
            break;
        from += layout.lineAt(kept).textStart();
    }
    if (starts.empty()) { // an empty line is one row
        starts.push_back(0);
        tops.push_back(float(QFontMetricsF(font, device).height()));
    }
}

int WrappedRows::rowOf(int index) const {
    const auto after = std::upper_bound(starts.begin(), starts.end(), index);
    return std::max(0, static_cast<int>(after - starts.begin()) - 1);
}

void WrappedRows::layOut(QTextLayout& layout, const QString& text, int first, int last) const {
    const int from = start(first);
    layout.setText(text.mid(from, end(last) - from));
    layout.setFont(font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    textOption.setTextDirection(direction);
    layout.setTextOption(textOption);
    layout.beginLayout();
    qreal y = 0;
    for (int row = first; row <= last; ++row) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setNumColumns(end(row) - start(row), width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}
