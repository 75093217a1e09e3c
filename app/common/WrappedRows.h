#pragma once
// Where one line of plain text breaks into rows at a width, as a QTextLayout breaks it (at
// word boundaries, or anywhere in a word longer than a row), and the rows' heights. A long
// line is laid out a few rows at a time: a QTextLayout's cost on a line grows faster than the
// line's length (a 1 MB word takes minutes), the rows a few at a time only with the length.
// A value; any thread that may use fonts (the GUI thread).
#include <QFont>
#include <QString>
#include <QTextOption>

#include <vector>

class QPaintDevice;
class QTextLayout;

class WrappedRows {
public:
    // The rows of `text` in `font` at `width`; the device's resolution, else the screen's.
    WrappedRows(const QString& text, const QFont& font, qreal width,
                QPaintDevice* device = nullptr);

    int count() const { return static_cast<int>(starts.size()); }
    // The index of the row's first character, and of the one after its last.
    int start(int row) const { return starts[std::size_t(row)]; }
    int end(int row) const { return row + 1 < count() ? start(row + 1) : length; }
    // The row holding the character at `index`; the end of the text is on the last row.
    int rowOf(int index) const;
    qreal top(int row) const { return tops[std::size_t(row)]; }
    qreal rowHeight(int row) const { return tops[std::size_t(row) + 1] - tops[std::size_t(row)]; }
    qreal height() const { return tops.back(); }

    // Lays the rows `first` to `last` of `text` (the text they were found in) out into
    // `layout` for the screen, the first row at y 0, each row holding exactly its characters.
    void layOut(QTextLayout& layout, const QString& text, int first, int last) const;

    // The text option rows are broken with, its direction that of the whole text.
    static QTextOption option(const QString& text);

private:
    std::vector<int> starts;
    std::vector<float> tops; // one more than rows: the last is the height
    int length = 0;
    QFont font;
    qreal width = 0;
    Qt::LayoutDirection direction = Qt::LeftToRight;
};
