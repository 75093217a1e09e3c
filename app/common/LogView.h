#pragma once
// The view of the status window's lines: read-only plain text, appended a line or a batch of
// lines at a time, that stays quick at millions of lines. The lines are kept compactly, as
// UTF-8 one after another in large blocks, and only the lines on screen are ever laid out:
// appending is a copy, however long the text already is. Lines wrap at the view's width.
// The scroll bar counts lines; the view follows the end while it shows the end.
//
// The user scrolls (scroll bar, wheel, Page Up/Down, arrows, Home/End), selects with the
// mouse (Shift extends), selects all (Ctrl+A) and copies (Ctrl+C). Other keys go on to the
// parent, as the text window's Ctrl+F. GUI thread only; owned by its parent widget.
#include <QAbstractScrollArea>
#include <QString>

#include <algorithm>
#include <string>
#include <vector>

class QIODevice;
class QTextLayout;

class LogView : public QAbstractScrollArea {
    Q_OBJECT

public:
    // A place in the text: a line (from 0) and a character index in it.
    struct Position {
        int line = 0;
        int index = 0;
        bool operator==(const Position& other) const {
            return line == other.line && index == other.index;
        }
        bool operator<(const Position& other) const {
            return line < other.line || (line == other.line && index < other.index);
        }
    };

    explicit LogView(QWidget* parent = nullptr);
    ~LogView() override;

    // Adds the text as lines at the end: each line break ("\n", "\r\n", "\r" or the
    // paragraph separator) starts another line; an empty text is one empty line.
    void appendText(const QString& text);
    void clear();

    bool isEmpty() const { return spans.empty(); }
    int lineCount() const { return static_cast<int>(spans.size()); }
    QString line(int number) const;
    // The lines, each after the first on a line of its own.
    QString toPlainText() const;
    // The text, its lines each after the first on a line of its own, followed by one line
    // break: as Latin-1 when every character fits, else UTF-8. False when a write failed.
    bool write(QIODevice& out) const;
    // The text up to about `length` characters (whole lines).
    QString leadingText(int length) const;

    bool hasSelection() const { return !(anchor == cursor); }
    Position selectionStart() const { return std::min(anchor, cursor); }
    Position selectionEnd() const { return std::max(anchor, cursor); }
    // The selected characters, the lines of a selection over several each on a line of its
    // own.
    QString selectedText() const;
    // Selects from `from` to `to` and scrolls the line of `to` into view.
    void select(const Position& from, const Position& to);
    void selectAll();
    void copy() const;

    // Looks for `text`, case-insensitively, from `from` on, or backward before it, as a
    // text document's find does: forward a match starts at `from` or after, backward it
    // starts before it. A line past the end stands for the end. The match's start goes into
    // `match`; false when there is none.
    bool find(const QString& text, Position from, bool backward, Position* match) const;
    // Scrolls so that the line is in view.
    void ensureLineVisible(int number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Where a line's UTF-8 text lies; a line lies within one block, followed by a '\n'.
    struct Span {
        quint32 block;
        quint32 offset;
        quint32 length;
    };
    struct Block {
        std::string bytes;
        bool ascii = true;
        int firstLine = 0;
    };

    void addLine(const char* text, std::size_t length, bool ascii);
    // The scroll range: the last top line is the first of the lines that fill the view.
    void updateScrollRange();
    // The scroll range again after a change of size or font; a view at the end stays there.
    void refit();
    qreal textWidth() const;
    // Lays the line out at the view's width; its height.
    qreal layoutLine(QTextLayout& layout, int number) const;
    // The first line of the lines that end with `last` and fit into the view.
    int firstLineFitting(int last) const;
    Position positionAt(const QPoint& point) const;
    int lastLineOf(std::size_t block) const;
    // The line whose text holds the byte at `offset` of the block.
    int lineAt(std::size_t block, std::size_t offset) const;

    std::vector<Block> blocks;
    std::vector<Span> spans;
    bool latin1 = true; // every character appended fits Latin-1
    Position anchor;
    Position cursor;
};
