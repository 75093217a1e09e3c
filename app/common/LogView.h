#pragma once
// The view of the status window's lines: read-only plain text, appended a line or a batch of
// lines at a time, that stays quick at millions of lines. The lines are kept compactly
// (LogText) and only the lines on screen are laid out; a line's rows are found once per
// width and font and kept while they are needed (a line of a megabyte takes a few tenths of a
// second to break into rows, and is not broken again while its rows are kept). Lines wrap at
// the view's width.
//
// The scroll bar counts rows: a line counts the rows its length would take at the average
// character width, so that a line taller than the view scrolls through like any text. The
// view follows the end while it shows the end.
//
// It behaves as a read-only text view with a caret: a click puts the caret, a drag selects
// (by words after a double click, by lines after a triple click), Shift with a click or the
// keys extends the selection from the caret. Keys: the arrows, Ctrl with Left and Right (by
// words), Home and End (the line's start and end), Ctrl+Home and Ctrl+End (the text's),
// Page Up and Page Down (a page of what was on screen: the line at the bottom, partly shown
// or not, is at the top after Page Down, the line at the top at the bottom after Page Up),
// Ctrl+A and Ctrl+C. The right-click menu offers Copy and Select All. The selection is also
// the X11 primary selection. Other keys go on to the parent, as the text window's Ctrl+F.
// Screen readers read it through LogViewAccessible, and are told of appended lines, the
// caret and the selection. GUI thread only; owned by its parent widget.
#include "app/common/LogText.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QPointer>
#include <QString>

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

class QIODevice;
class QTextLayout;
class WrappedRows;

class LogView : public QAbstractScrollArea {
    Q_OBJECT

public:
    using Position = LogText::Position;

    explicit LogView(QWidget* parent = nullptr);
    ~LogView() override;

    // Adds the text as lines at the end: each line break ("\n", "\r\n", "\r" or the
    // paragraph separator) starts another line; an empty text is one empty line.
    void appendText(const QString& text);
    void clear();

    const LogText& lines() const { return log; }
    bool isEmpty() const { return log.isEmpty(); }
    int lineCount() const { return log.lineCount(); }
    QString line(int number) const { return log.line(number); }
    QString toPlainText() const { return log.toPlainText(); }
    bool write(QIODevice& out) const { return log.write(out); }
    QString leadingText(int length) const { return log.leadingText(length); }
    bool find(const QString& text, Position from, bool backward, Position* match) const {
        return log.find(text, from, backward, match);
    }

    // The caret, and where the selection started (the same place without a selection).
    Position cursorPosition() const { return cursor; }
    Position anchorPosition() const { return anchor; }
    // Moves the caret, without a selection, and scrolls it into view.
    void setCursorPosition(const Position& position);
    bool hasSelection() const { return anchor != cursor; }
    Position selectionStart() const { return std::min(anchor, cursor); }
    Position selectionEnd() const { return std::max(anchor, cursor); }
    // The selected characters, the lines of a selection over several each on a line of its
    // own.
    QString selectedText() const;
    // Selects from `from` to `to` (the caret) and scrolls `to` into view.
    void select(const Position& from, const Position& to);
    void selectAll();
    void copy() const;

    // Scrolls so that the line's start is in view.
    void ensureLineVisible(int number);
    // Scrolls so that the row holding the place is in view.
    void ensureVisible(const Position& position);
    // The start of the row at the top of the view, and of the row at the bottom, partly
    // shown or not.
    Position topRowStart() const;
    Position bottomRowStart() const;
    // The place under a point of the viewport; the nearest one for a point beside the text.
    Position positionAt(const QPoint& point) const;
    // Where the character at the place is drawn in the viewport; empty when it is not on
    // screen.
    QRect characterRect(const Position& position) const;
    // The row holding the place, at the view's width: the index of its first character and
    // of the one after its last (the next row's start, or the line's length).
    void rowAround(const Position& position, int* start, int* end) const;

    // The characters laid out to break lines into rows so far: a line counts each time
    // its rows are found.
    qint64 laidOutCharacters() const { return laidOut; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // A row of a line: where the view's top lies.
    struct Row {
        int line = 0;
        int row = 0;
        bool operator==(const Row& other) const { return line == other.line && row == other.row; }
        bool operator<(const Row& other) const {
            return line < other.line || (line == other.line && row < other.row);
        }
    };
    enum class Unit { Character, Word, Line };

    qreal textWidth() const;
    qreal room() const;
    // The line's rows at the view's width, found once and kept while they are needed.
    std::shared_ptr<const WrappedRows> rowsOf(int line) const;
    // Forgets every line's rows and counts the scroll bar's rows again (width or font).
    void relayout();
    bool nextRow(Row& row) const;
    bool previousRow(Row& row) const;
    Row lastRow() const;
    Row rowOfPosition(const Position& position) const;
    // The first row of the rows that end with `last` and fit into the view (`last` at least).
    Row firstRowFitting(Row last) const;
    // The first row of the rows that end with `last` at the bottom, partly shown or not.
    Row firstRowShowing(Row last) const;
    // The last row on screen, partly shown or not, and the last one shown whole.
    Row bottomRow(bool whole) const;
    // The scroll bar's range after a change of lines, size or font.
    void updateScrollRange();
    void setTop(Row row);
    int valueOf(const Row& row) const;
    Row rowOfValue(int value) const;
    int estimatedRows(int line) const { return rowsForLength(log.lineLength(line)); }
    // The scroll bar's rows before the line.
    qint64 rowsBefore(int line) const;
    void countRows(int line);
    // The scroll bar's rows of a line of that length.
    int rowsForLength(int length) const;
    // Keeps the view at the end when it was there, else at its top, after a change of size
    // or font.
    void refit();

    // The caret moved to `to`; with `extend` the anchor stays, else it follows.
    void moveCursor(const Position& to, bool extend);
    // After every change of the caret or selection: redraw, restart the blink, tell a
    // screen reader.
    void cursorChanged(const Position& oldAnchor, const Position& oldCursor);
    // The user's selection becomes the primary selection.
    void offerPrimarySelection();
    Position moveVertically(const Position& from, int rows);
    qreal xOf(const Position& position) const;
    // Extends the selection from the unit pressed on to the unit at the place.
    void dragTo(const Position& position);
    // Where the caret is on screen (the top left without it), to keep it there over a page.
    QPoint caretPoint() const;
    void pageDown(bool extend);
    void pageUp(bool extend);

    LogText log;
    Row top;
    Row endTop; // the top when the view shows the end
    // The scroll bar's rows before every 4,096th line, and of all lines.
    std::vector<qint64> rowMarks;
    qint64 rowTotal = 0;
    qreal layoutWidth = 0;    // the width rows are found and the scroll bar's rows counted at
    int charactersPerRow = 1; // of the scroll bar's rows
    bool settingBar = false;  // the bar follows `top`, not the other way round

    // The rows of the lines laid out last, short and long ones apart, oldest first.
    mutable std::unordered_map<int, std::shared_ptr<const WrappedRows>> rowCache;
    mutable std::list<int> shortRowLines, longRowLines;
    mutable qint64 laidOut = 0;

    Position anchor;
    Position cursor;
    qreal goalX = -1; // where Up and Down keep the caret
    Unit unit = Unit::Character;
    Position pressStart, pressEnd; // the unit a double or triple click selected
    QBasicTimer tripleClick;
    QPoint tripleClickPoint;
    bool dragging = false;
    QBasicTimer blink;
    bool caretShown = true;
    QPointer<QObject> primary; // the primary selection this view last gave
};
