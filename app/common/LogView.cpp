/*
 * Shows a LogText in a scroll area as wrapped rows, read-only, with a caret, a selection, the
 * clipboard and accessibility events. Rows come from WrappedRows, laid out lazily and cached for
 * recently used lines. The scroll bar runs on estimated rows instead, from each line's length and
 * the font's average character width, with a running total stored every 4096 lines. `top` is the
 * first row shown and `endTop` the top that puts the last row at the bottom; a view at endTop
 * keeps following appended text. Selection is anchor to cursor; changes go through cursorChanged,
 * which restarts the blink and reports to accessibility.
 */
#include "app/common/LogView.h"

#include "app/common/Prompts.h"
#include "app/common/WrappedRows.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <climits>

namespace {

// Between the view's edge and the text.
constexpr qreal margin = 4;
// The rows of the last lines laid out are kept, of short lines and of longer ones apart, so
// that the short lines on screen never push out a long line's rows (the rows of a line of a
// megabyte take 150 KB, and a few tenths of a second to find again).
constexpr int shortLine = 4096;
// Lines remembered in order of first layout, separately for short and long lines; a cache hit does
// not move a line back in its list.
constexpr std::size_t shortLinesKept = 512;
constexpr std::size_t longLinesKept = 64;
// Lines between two marks of the scroll bar's rows.
constexpr int rowMarkLines = 4096;

// Accessibility events take int offsets, so larger offsets saturate at INT_MAX.
int clampedOffset(qint64 offset) {
    return static_cast<int>(std::min<qint64>(offset, INT_MAX));
}

// The primary selection as the view gives it: the text is made when another program asks
// for it, so that selecting all of a long status costs nothing until it is pasted. Before the
// lines go (clear, or the view itself), the view makes the text at once.
class PrimarySelection : public QMimeData {
public:
    PrimarySelection(LogView* view, LogView::Position from, LogView::Position to)
        : view(view), from(from), to(to) {}

    // Copies the text once while the view still has its lines. Later calls do nothing, so clear
    // and the destructor can both call it.
    void freeze() {
        if (!frozen)
            kept = view ? view->lines().text(from, to) : QString();
        frozen = true;
    }
    QStringList formats() const override { return {QStringLiteral("text/plain")}; }

protected:
    // Before freezing, the text is made from the view's current lines on each request. After the
    // view is gone and without a frozen copy, the result is empty.
    QVariant retrieveData(const QString& mimeType, QMetaType) const override {
        if (mimeType != QLatin1String("text/plain"))
            return QVariant();
        return frozen ? kept : view ? view->lines().text(from, to) : QString();
    }

private:
    // A QPointer becomes null when the view is deleted, so retrieveData never reaches a destroyed
    // view.
    QPointer<LogView> view;
    LogView::Position from, to;
    bool frozen = false;
    QString kept;
};

void freezePrimary(QObject* primary) {
    // dynamic_cast gives null for a null pointer or another type, so nothing happens when no
    // selection of this kind was offered.
    if (auto* selection = dynamic_cast<PrimarySelection*>(primary))
        selection->freeze();
}

} // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    // The bar counts estimated rows, so one arrow step is one of them.
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, 0);
    // Sets layoutWidth, charactersPerRow and the row estimates before any text arrives.
    relayout();
}

LogView::~LogView() {
    // The clipboard can outlive the view; its text is made now, while the lines still exist.
    freezePrimary(primary);
}

void LogView::appendText(const QString& text) {
    // Taken before appending: a view showing the end keeps showing it after the new lines.
    const bool atEnd = top == endTop;
    const Position oldEnd = log.end();
    const int first = log.lineCount();
    log.append(text);
    // Only the new lines are estimated; rowMarks and rowTotal extend in line order.
    for (int n = first; n < log.lineCount(); ++n)
        countRows(n);
    updateScrollRange();
    if (atEnd)
        setTop(endTop);
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    // One event for the whole batch: from the end before, the line break included.
    const QString added = log.text(oldEnd, log.end());
    if (!added.isEmpty()) {
        QAccessibleTextInsertEvent event(this, clampedOffset(log.offsetOf(oldEnd)), added);
        QAccessible::updateAccessibility(&event);
    }
}

void LogView::clear() {
    freezePrimary(primary);
    // The removed text must be read before the lines go, as the event reports it.
    const QString removed =
        QAccessible::isActive() && !log.isEmpty() ? log.toPlainText() : QString();
    log.clear();
    rowMarks.clear();
    rowTotal = 0;
    rowCache.clear();
    shortRowLines.clear();
    longRowLines.clear();
    anchor = cursor = Position();
    top = endTop = Row();
    updateScrollRange();
    // Called after updateScrollRange so the bar value is set from the emptied view.
    setTop(Row());
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, 0, removed);
        QAccessible::updateAccessibility(&event);
    }
}

QString LogView::selectedText() const {
    return log.text(selectionStart(), selectionEnd());
}

void LogView::setCursorPosition(const Position& position) {
    // goalX -1 makes the next Up or Down measure the caret's x again.
    goalX = -1;
    moveCursor(position, false);
    ensureVisible(cursor);
}

void LogView::select(const Position& from, const Position& to) {
    goalX = -1;
    const Position oldAnchor = anchor, oldCursor = cursor;
    anchor = log.clamped(from);
    cursor = log.clamped(to);
    cursorChanged(oldAnchor, oldCursor);
    ensureVisible(cursor);
}

void LogView::selectAll() {
    if (isEmpty())
        return;
    const Position oldAnchor = anchor, oldCursor = cursor;
    anchor = Position();
    cursor = log.end();
    cursorChanged(oldAnchor, oldCursor);
}

void LogView::copy() const {
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

void LogView::offerPrimarySelection() {
    QClipboard* clipboard = QApplication::clipboard();
    if (!hasSelection() || !clipboard->supportsSelection())
        return;
    // The selection is captured by position, so later appends do not change what is pasted; the
    // clipboard owns the data and `primary` is kept for freezing.
    auto* data = new PrimarySelection(this, selectionStart(), selectionEnd());
    clipboard->setMimeData(data, QClipboard::Selection);
    primary = data;
}

void LogView::moveCursor(const Position& to, bool extend) {
    const Position oldAnchor = anchor, oldCursor = cursor;
    cursor = log.clamped(to);
    if (!extend)
        anchor = cursor;
    cursorChanged(oldAnchor, oldCursor);
}

void LogView::cursorChanged(const Position& oldAnchor, const Position& oldCursor) {
    caretShown = true;
    // Restarting the blink timer shows the caret right after every move.
    if (hasFocus() && QApplication::cursorFlashTime() > 0)
        blink.start(QApplication::cursorFlashTime() / 2, this);
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    if (cursor != oldCursor) {
        QAccessibleTextCursorEvent event(this, clampedOffset(log.offsetOf(cursor)));
        QAccessible::updateAccessibility(&event);
    }
    // A selection event is sent when the selection changed and either exists now or existed
    // before, so collapsing a selection is reported too.
    if ((oldAnchor != anchor || oldCursor != cursor) &&
        (hasSelection() || oldAnchor != oldCursor)) {
        QAccessibleTextSelectionEvent event(this, clampedOffset(log.offsetOf(selectionStart())),
                                            clampedOffset(log.offsetOf(selectionEnd())));
        QAccessible::updateAccessibility(&event);
    }
}

// Rows and scrolling.

qreal LogView::textWidth() const {
    // At least 1, so a tiny viewport never gives a zero or negative layout width.
    return std::max<qreal>(1, viewport()->width() - 2 * margin);
}

qreal LogView::room() const {
    return std::max<qreal>(1, viewport()->height() - 2 * margin);
}

std::shared_ptr<const WrappedRows> LogView::rowsOf(int line) const {
    const auto found = rowCache.find(line);
    if (found != rowCache.end())
        return found->second;
    const QString text = log.line(line);
    // laidOut accumulates the characters of every line laid out here.
    laidOut += text.size();
    auto rows = std::make_shared<const WrappedRows>(text, font(), layoutWidth);
    rowCache.emplace(line, rows);
    const bool isShort = text.size() <= shortLine;
    std::list<int>& kept = isShort ? shortRowLines : longRowLines;
    kept.push_back(line);
    // Beyond the limit the earliest cached line of that length class is dropped, even if it was
    // used recently.
    if (kept.size() > (isShort ? shortLinesKept : longLinesKept)) {
        rowCache.erase(kept.front());
        kept.pop_front();
    }
    return rows;
}

int LogView::rowsForLength(int length) const {
    // Ceiling division, at least 1. Example: 80 characters per row and a length of 161 give (161 +
    // 79) / 80 = 3.
    return std::max(1, (length + charactersPerRow - 1) / charactersPerRow);
}

void LogView::countRows(int line) {
    // Lines must be counted in order from 0: each mark holds the rows before a multiple of 4096
    // lines.
    if (line % rowMarkLines == 0)
        rowMarks.push_back(rowTotal);
    rowTotal += rowsForLength(log.lineLength(line));
}

qint64 LogView::rowsBefore(int line) const {
    qint64 rows = rowMarks[std::size_t(line / rowMarkLines)];
    // At most 4095 lines after the mark are summed.
    for (int n = line / rowMarkLines * rowMarkLines; n < line; ++n)
        rows += estimatedRows(n);
    return rows;
}

void LogView::relayout() {
    // The character at the top stays at the top.
    int topIndex = 0;
    // The top row's first character is remembered before the cache is dropped, then its row is
    // found again at the new width.
    const auto found = rowCache.find(top.line);
    if (found != rowCache.end())
        topIndex = found->second->start(std::min(top.row, found->second->count() - 1));
    rowCache.clear();
    shortRowLines.clear();
    longRowLines.clear();
    layoutWidth = textWidth();
    const qreal charWidth = std::max<qreal>(1, QFontMetricsF(font()).averageCharWidth());
    charactersPerRow = std::max(1, int(layoutWidth / charWidth));
    rowMarks.clear();
    rowTotal = 0;
    for (int n = 0; n < lineCount(); ++n)
        countRows(n);
    // A hidden or empty view lays nothing out and starts the top line at its first row.
    top.row = !isEmpty() && isVisible() ? rowsOf(top.line)->rowOf(topIndex) : 0;
}

bool LogView::nextRow(Row& row) const {
    // False at the last row of the last line, with `row` unchanged; otherwise moves to the next
    // row or line.
    if (row.row + 1 < rowsOf(row.line)->count()) {
        ++row.row;
        return true;
    }
    if (row.line + 1 >= lineCount())
        return false;
    row = {row.line + 1, 0};
    return true;
}

bool LogView::previousRow(Row& row) const {
    if (row.row > 0) {
        --row.row;
        return true;
    }
    if (row.line == 0)
        return false;
    row = {row.line - 1, rowsOf(row.line - 1)->count() - 1};
    return true;
}

LogView::Row LogView::lastRow() const {
    if (isEmpty())
        return Row();
    return {lineCount() - 1, rowsOf(lineCount() - 1)->count() - 1};
}

LogView::Row LogView::rowOfPosition(const Position& position) const {
    return {position.line, rowsOf(position.line)->rowOf(position.index)};
}

LogView::Row LogView::firstRowFitting(Row last) const {
    Row first = last;
    // `last` always counts, so a row taller than the view is still returned as its own first row.
    qreal used = rowsOf(last.line)->rowHeight(last.row);
    while (previousRow(last)) {
        used += rowsOf(last.line)->rowHeight(last.row);
        if (used > room())
            break;
        first = last;
    }
    return first;
}

LogView::Row LogView::firstRowShowing(Row last) const {
    // The rows above `last` fill less than the view, so `last` starts inside it, possibly cut at
    // the bottom.
    Row first = last, row = last;
    qreal above = 0; // the height of the rows from `row` down to `last`, `last` left out
    while (previousRow(row)) {
        above += rowsOf(row.line)->rowHeight(row.row);
        if (above >= room())
            break;
        first = row;
    }
    return first;
}

LogView::Row LogView::bottomRow(bool whole) const {
    Row row = top, last = top;
    qreal y = 0;
    while (true) {
        const qreal height = rowsOf(row.line)->rowHeight(row.row);
        // With `whole`, the last row that fits entirely; otherwise the last row that starts inside
        // the view. It is never earlier than `top`.
        if (whole ? y + height > room() : y >= room())
            break;
        last = row;
        y += height;
        if (!nextRow(row))
            break;
    }
    return last;
}

void LogView::updateScrollRange() {
    if (isEmpty())
        endTop = Row();
    else if (isVisible())
        endTop = firstRowFitting(lastRow());
    else // a hidden view lays nothing out: the range is set again when it is shown
        endTop = {lineCount() - 1, 0};
    // A shrunk range pulls the top back so it never passes endTop.
    if (endTop < top)
        top = endTop;
    QScrollBar* bar = verticalScrollBar();
    // settingBar makes scrollContentsBy ignore the value changes made here, so `top` is not
    // replaced by an estimate.
    settingBar = true;
    bar->setRange(0, valueOf(endTop));
    const qreal rowHeight = std::max<qreal>(1, QFontMetricsF(font()).lineSpacing());
    // The page step is the rows of line spacing that fit, at least 1.
    bar->setPageStep(std::max(1, int(room() / rowHeight)));
    bar->setValue(valueOf(top));
    settingBar = false;
}

void LogView::setTop(Row row) {
    // Never past endTop, so the last row never moves above the bottom.
    if (endTop < row)
        row = endTop;
    top = row;
    settingBar = true;
    verticalScrollBar()->setValue(valueOf(top));
    settingBar = false;
    viewport()->update();
}

int LogView::valueOf(const Row& row) const {
    if (isEmpty())
        return 0;
    const int units = estimatedRows(row.line);
    qint64 within = 0;
    // A row's share of the line is scaled from real rows to estimated ones, below the next line.
    // Example: 10 estimated, 5 real rows, row 2 gives min(9, 2·10/5) = 4.
    if (row.row > 0 && units > 1)
        within = std::min<qint64>(units - 1, qint64(row.row) * units / rowsOf(row.line)->count());
    return clampedOffset(rowsBefore(row.line) + within);
}

LogView::Row LogView::rowOfValue(int value) const {
    // The bar's maximum is endTop's value, so values from there on give endTop exactly.
    if (isEmpty() || value >= verticalScrollBar()->maximum())
        return endTop;
    value = std::max(0, value);
    const auto mark = std::upper_bound(rowMarks.begin(), rowMarks.end(), qint64(value)) - 1;
    Row row{static_cast<int>(mark - rowMarks.begin()) * rowMarkLines, 0};
    qint64 before = *mark;
    // Walks from the mark, line by line, until the value falls inside a line's estimated rows.
    for (; row.line + 1 < lineCount(); ++row.line) {
        const int rows = estimatedRows(row.line);
        if (before + rows > value)
            break;
        before += rows;
    }
    if (value > before) {
        const int count = rowsOf(row.line)->count();
        // The reverse of valueOf: before = 100, value = 104, 10 estimated and 5 real rows give
        // min(4, 4·5/10) = 2.
        row.row = static_cast<int>(
            std::min<qint64>(count - 1, (value - before) * count / estimatedRows(row.line)));
    }
    return endTop < row ? endTop : row;
}

void LogView::ensureLineVisible(int number) {
    ensureVisible({number, 0});
}

void LogView::ensureVisible(const Position& position) {
    if (isEmpty())
        return;
    const Position place = log.clamped(position);
    // A hidden view lays nothing out, so it only puts the line at the top.
    if (!isVisible()) {
        if (place.line != top.line)
            setTop({place.line, 0});
        return;
    }
    const Row row = rowOfPosition(place);
    if (row < top)
        setTop(row);
    else if (bottomRow(true) < row)
        setTop(firstRowFitting(row));
}

void LogView::refit() {
    const bool atEnd = top == endTop;
    // Rows are laid out again only when the width changed; the estimates follow the same layout
    // width.
    if (textWidth() != layoutWidth)
        relayout();
    updateScrollRange();
    // Keeps following the end when it was showing it.
    setTop(atEnd ? endTop : top);
}

// Geometry.

LogView::Position LogView::topRowStart() const {
    return isEmpty() ? Position() : Position{top.line, rowsOf(top.line)->start(top.row)};
}

LogView::Position LogView::bottomRowStart() const {
    if (isEmpty())
        return Position();
    const Row row = bottomRow(false);
    return {row.line, rowsOf(row.line)->start(row.row)};
}

LogView::Position LogView::positionAt(const QPoint& point) const {
    if (isEmpty())
        return Position();
    Row row = top;
    // Walks rows from the top to the one holding the point's y. Points above the text map into the
    // top row; points below the rows map into the last row on screen or the last row of all.
    qreal y = margin;
    while (true) {
        const auto rows = rowsOf(row.line);
        const qreal height = rows->rowHeight(row.row);
        Row next = row;
        if (point.y() < y + height || y + height >= margin + room() || !nextRow(next)) {
            QTextLayout layout;
            rows->layOut(layout, log.line(row.line), row.row, row.row);
            // The x is measured on that single row's layout, so the index is counted from the
            // row's start.
            const int index = layout.lineAt(0).xToCursor(point.x() - margin);
            return {row.line, rows->start(row.row) + index};
        }
        y += height;
        row = next;
    }
}

QRect LogView::characterRect(const Position& position) const {
    if (isEmpty() || !isVisible())
        return QRect();
    // A null rect stands for a character that is hidden, above the top or below the bottom.
    const Position place = log.clamped(position);
    const Row target = rowOfPosition(place);
    if (target < top)
        return QRect();
    Row row = top;
    qreal y = margin;
    while (!(row == target)) {
        y += rowsOf(row.line)->rowHeight(row.row);
        if (y >= margin + room() || !nextRow(row))
            return QRect();
    }
    const auto rows = rowsOf(row.line);
    QTextLayout layout;
    rows->layOut(layout, log.line(row.line), row.row, row.row);
    const QTextLine line = layout.lineAt(0);
    const int index = place.index - rows->start(row.row);
    const qreal x = line.cursorToX(index);
    // At the row's end the width is one pixel. min and abs keep the rect right for right-to-left
    // text.
    const qreal next = index < line.textLength() ? line.cursorToX(index + 1) : x + 1;
    return QRectF(margin + std::min(x, next), y, std::max<qreal>(1, std::abs(next - x)),
                  rows->rowHeight(row.row))
        .toAlignedRect();
}

void LogView::rowAround(const Position& position, int* start, int* end) const {
    *start = *end = 0;
    if (isEmpty())
        return;
    const Position place = log.clamped(position);
    const auto rows = rowsOf(place.line);
    const int row = rows->rowOf(place.index);
    *start = rows->start(row);
    *end = rows->end(row);
}

qreal LogView::xOf(const Position& position) const {
    const Row row = rowOfPosition(position);
    const auto rows = rowsOf(row.line);
    QTextLayout layout;
    rows->layOut(layout, log.line(row.line), row.row, row.row);
    return layout.lineAt(0).cursorToX(position.index - rows->start(row.row));
}

// Painting.

void LogView::paintEvent(QPaintEvent* event) {
    // Each line's rows on screen are drawn with one layout. Lines outside the dirty rect are
    // skipped, but their height still moves y down.
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
    if (isEmpty())
        return;
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    painter.setPen(palette().color(group, QPalette::Text));
    // The bottom margin stays empty, so that what is on screen is what the rows say.
    const qreal bottom = margin + room();
    // Clipping at the bottom margin keeps any partly shown row out of it.
    painter.setClipRect(QRectF(0, 0, viewport()->width(), bottom));
    const Position start = selectionStart(), end = selectionEnd();
    const bool caret = hasFocus() && caretShown;
    qreal y = margin; // where the line's first row on screen goes
    for (int n = top.line; n < lineCount() && y < bottom; ++n) {
        const auto rows = rowsOf(n);
        const int first = n == top.line ? top.row : 0;
        int last = first;
        // Adds each row whose top lies above the bottom of the text area.
        while (last + 1 < rows->count() && y + rows->top(last + 1) - rows->top(first) < bottom)
            ++last;
        const qreal height = rows->top(last) + rows->rowHeight(last) - rows->top(first);
        if (y + height >= event->rect().top() && y <= event->rect().bottom() + 1) {
            QTextLayout layout;
            const QString text = log.line(n);
            rows->layOut(layout, text, first, last);
            const int from = rows->start(first), to = rows->end(last);
            QList<QTextLayout::FormatRange> selections;
            if (hasSelection() && n >= start.line && n <= end.line) {
                QTextLayout::FormatRange range;
                // The selection is clamped to the drawn rows and made relative to their first
                // character; an empty result is not drawn.
                range.start = std::clamp(n == start.line ? start.index : 0, from, to) - from;
                const int stop = std::clamp(n == end.line ? end.index : to, from, to) - from;
                range.length = stop - range.start;
                range.format.setBackground(palette().brush(group, QPalette::Highlight));
                range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
                if (range.length > 0)
                    selections << range;
            }
            layout.draw(&painter, QPointF(margin, y), selections);
            // Cursor index equal to `to` is the end of the drawn rows, where the caret still
            // shows.
            if (caret && cursor.line == n && cursor.index >= from && cursor.index <= to)
                layout.drawCursor(&painter, QPointF(margin, y), cursor.index - from, 1);
        }
        y += height;
    }
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Width changes can rewrap every line, and the range must follow the height.
    refit();
}

void LogView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    // A hidden view skips layout, so showing it lays out and sets the range.
    refit();
}

void LogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // textWidth is never below 1, so -1 forces refit to lay out every row with the new font.
        layoutWidth = -1; // every row again
        refit();
    } else if (event->type() == QEvent::ActivationChange ||
               event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) {
        viewport()->update();
    }
}

void LogView::scrollContentsBy(int, int) {
    // The user moved the scroll bar: its rows lead to the top row.
    if (!settingBar)
        top = rowOfValue(verticalScrollBar()->value());
    viewport()->update();
}

// Moving the caret.

LogView::Position LogView::moveVertically(const Position& from, int rows) {
    if (isEmpty())
        return from;
    // goalX stays set across repeated Up and Down, so the caret returns to its column after short
    // rows.
    if (goalX < 0)
        goalX = xOf(from);
    Row row = rowOfPosition(from);
    for (int step = 0; step < std::abs(rows); ++step) {
        // Beyond the first or last row the caret goes to the start or the end of the text.
        if (rows > 0 ? !nextRow(row) : !previousRow(row))
            return rows > 0 ? log.end() : Position();
    }
    const auto lineRows = rowsOf(row.line);
    QTextLayout layout;
    lineRows->layOut(layout, log.line(row.line), row.row, row.row);
    // The index is measured on the target row alone, offset by that row's start.
    int index = lineRows->start(row.row) + layout.lineAt(0).xToCursor(goalX);
    // The end of a wrapped row is the next row's start: the caret stays on its row.
    if (row.row + 1 < lineRows->count())
        index = std::min(index, lineRows->end(row.row) - 1);
    return {row.line, index};
}

QPoint LogView::caretPoint() const {
    // The caret's place on screen, kept across a page move so the caret lands at the same height.
    const QRect caret = characterRect(cursor);
    return caret.isNull() ? QPoint(int(margin), int(margin))
                          : QPoint(caret.left(), caret.center().y());
}

void LogView::pageDown(bool extend) {
    if (isEmpty())
        return;
    const QPoint point = caretPoint();
    const Row bottom = bottomRow(false);
    // The line at the bottom goes to the top; a line filling the view moves by its rows.
    Row next = bottom.line == top.line ? bottom : Row{bottom.line, 0};
    if (!(top < next)) {
        next = top;
        nextRow(next);
    }
    const Row old = top;
    setTop(next);
    moveCursor(top == old ? log.end() : positionAt(point), extend);
    if (extend)
        offerPrimarySelection();
}

void LogView::pageUp(bool extend) {
    if (isEmpty())
        return;
    const QPoint point = caretPoint();
    // The line at the top goes to the bottom, partly shown or not; a line filling the view
    // moves by its rows.
    const Row last =
        bottomRow(false).line == top.line ? top : Row{top.line, rowsOf(top.line)->count() - 1};
    Row next = firstRowShowing(last);
    if (!(next < top)) {
        next = top;
        previousRow(next);
    }
    const Row old = top;
    setTop(next);
    moveCursor(top == old ? Position() : positionAt(point), extend);
    if (extend)
        offerPrimarySelection();
}

void LogView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        offerPrimarySelection();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    // Any modifier other than Shift and Ctrl passes the key on to the parent.
    if (modifiers & ~(Qt::ShiftModifier | Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const bool extend = modifiers & Qt::ShiftModifier;
    const bool control = modifiers & Qt::ControlModifier;
    // A caret left off screen (the view followed the end) starts again from the top row on
    // screen, so that a key never throws the view back to where the caret was.
    const int key = event->key();
    // Ctrl with Up, Down, PageUp or PageDown is left to the parent.
    if (control && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                    key == Qt::Key_PageDown)) {
        event->ignore();
        return;
    }
    const bool fromCaret = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                           key == Qt::Key_Down ||
                           (!control && (key == Qt::Key_Home || key == Qt::Key_End));
    // Only for a plain move with no selection, and only when the caret is off screen.
    if (fromCaret && !extend && !hasSelection() && !isEmpty() && characterRect(cursor).isNull()) {
        cursor = anchor = topRowStart();
        goalX = -1;
    }
    Position to = cursor;
    bool vertical = false;
    switch (event->key()) {
    case Qt::Key_Left:
        // A plain Left or Right with a selection collapses it to that side instead of moving.
        to = !extend && !control && hasSelection() ? selectionStart()
             : control                             ? log.wordLeft(cursor)
                                                   : log.characterBefore(cursor);
        break;
    case Qt::Key_Right:
        to = !extend && !control && hasSelection() ? selectionEnd()
             : control                             ? log.wordRight(cursor)
                                                   : log.characterAfter(cursor);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        to = moveVertically(cursor, event->key() == Qt::Key_Up ? -1 : 1);
        vertical = true;
        break;
    case Qt::Key_Home:
        to = control ? Position() : Position{cursor.line, 0};
        break;
    case Qt::Key_End:
        to = control ? log.end() : Position{cursor.line, log.lineLength(cursor.line)};
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        // Page moves place the caret from its screen point and need no column.
        goalX = -1;
        event->key() == Qt::Key_PageDown ? pageDown(extend) : pageUp(extend);
        return;
    default:
        event->ignore();
        return;
    }
    if (!vertical)
        goalX = -1;
    moveCursor(to, extend);
    ensureVisible(cursor);
    if (extend)
        offerPrimarySelection();
}

// The mouse.

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const Position at = positionAt(point);
    goalX = -1;
    dragging = true;
    // A press near a recent double click, before its timer runs out, selects the whole line with
    // its break.
    if (tripleClick.isActive() &&
        (point - tripleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        tripleClick.stop();
        unit = Unit::Line;
        pressStart = {at.line, 0};
        pressEnd = log.lineEndWithBreak(at.line);
        const Position oldAnchor = anchor, oldCursor = cursor;
        anchor = pressStart;
        cursor = pressEnd;
        cursorChanged(oldAnchor, oldCursor);
        return;
    }
    unit = Unit::Character;
    // Shift extends from the anchor.
    moveCursor(at, event->modifiers() & Qt::ShiftModifier);
}

void LogView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    goalX = -1;
    unit = Unit::Word;
    dragging = true;
    log.wordAround(positionAt(point), &pressStart, &pressEnd);
    const Position oldAnchor = anchor, oldCursor = cursor;
    anchor = pressStart;
    cursor = pressEnd;
    cursorChanged(oldAnchor, oldCursor);
    // The timer opens the window for a triple click; timerEvent closes it.
    tripleClick.start(QApplication::doubleClickInterval(), this);
    tripleClickPoint = point;
}

void LogView::dragTo(const Position& position) {
    const Position oldAnchor = anchor, oldCursor = cursor;
    switch (unit) {
    case Unit::Character:
        cursor = position;
        break;
    case Unit::Word: {
        Position start, end;
        log.wordAround(position, &start, &end);
        // Dragging by words or lines keeps the first unit pressed selected and grows to whole
        // units on the side of the pointer.
        anchor = position < pressStart ? pressEnd : pressStart;
        cursor = position < pressStart ? start : std::max(end, pressEnd);
        break;
    }
    case Unit::Line:
        anchor = position.line < pressStart.line ? pressEnd : pressStart;
        cursor = position.line < pressStart.line ? Position{position.line, 0}
                                                 : log.lineEndWithBreak(position.line);
        break;
    }
    cursorChanged(oldAnchor, oldCursor);
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !dragging)
        return;
    // Dragging past an edge scrolls on.
    const QPoint point = event->position().toPoint();
    Row row = top;
    // Each move past an edge scrolls one row, and the point is clamped into the view so a position
    // is still found.
    if (point.y() < 0 && previousRow(row))
        setTop(row);
    else if (point.y() >= viewport()->height() && nextRow(row))
        setTop(row);
    dragTo(positionAt(QPoint(point.x(), std::clamp(point.y(), 0, viewport()->height() - 1))));
}

void LogView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragging) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    dragging = false;
    // The primary selection is offered once the drag ends.
    offerPrimarySelection();
}

void LogView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("&Copy"));
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    connect(copyAction, &QAction::triggered, this, &LogView::copy);
    QAction* allAction = menu.addAction(tr("Select All"));
    allAction->setShortcut(QKeySequence::SelectAll);
    allAction->setEnabled(!isEmpty());
    connect(allAction, &QAction::triggered, this, [this] {
        selectAll();
        offerPrimarySelection();
    });
    QPoint at = event->globalPos();
    // Opened from the keyboard, the menu appears under the caret, or at the text's corner when the
    // caret is off screen.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        // The menu key opens it at the caret.
        const QRect caret = characterRect(cursor);
        at = viewport()->mapToGlobal(caret.isNull() ? QPoint(int(margin), int(margin))
                                                    : caret.bottomLeft());
    }
    Prompts::current().execMenu(&menu, at);
}

// Focus and the caret's blink.

void LogView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    caretShown = true;
    // A flash time of 0 means no blinking; the caret stays shown.
    if (QApplication::cursorFlashTime() > 0)
        blink.start(QApplication::cursorFlashTime() / 2, this);
    viewport()->update();
}

void LogView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink.stop();
    viewport()->update();
}

void LogView::timerEvent(QTimerEvent* event) {
    if (event->timerId() == blink.timerId()) {
        caretShown = !caretShown;
        // Only the caret's rect is repainted, widened by 2 pixels each side for the drawn cursor.
        viewport()->update(characterRect(cursor).adjusted(-2, 0, 2, 0));
    } else if (event->timerId() == tripleClick.timerId()) {
        // The triple-click window ends when its timer fires.
        tripleClick.stop();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}
