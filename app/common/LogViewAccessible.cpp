/*
 * Presents a LogView to screen readers as read-only, multi-line, selectable text through Qt's
 * accessible text interface. Qt addresses the text by int character offsets over the whole log,
 * and LogText converts between these and line-and-index positions with offsetOf and positionAt.
 * unitAt finds the character, word, sentence, paragraph, screen row or whole text around an
 * offset, and textAtOffset, textBeforeOffset and textAfterOffset step from unit to unit with it.
 * Selection and caret requests go to the view's select and setCursorPosition, which redraw and
 * scroll.
 */
#include "app/common/LogViewAccessible.h"

#include "app/common/LogView.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <climits>

namespace {
// Offsets into the whole log are 64-bit, but the interface takes int, so any offset past INT_MAX
// is reported as INT_MAX.
int clampedOffset(qint64 offset) {
    return static_cast<int>(std::min<qint64>(offset, INT_MAX));
}
} // namespace

LogViewAccessible::LogViewAccessible(LogView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

LogView* LogViewAccessible::view() const {
    return static_cast<LogView*>(widget());
}

QString LogViewAccessible::text(QAccessible::Text type) const {
    if (type == QAccessible::Name) {
        const QString name = view()->accessibleName();
        // Without an accessible name of its own, the view is named by its window's title.
        return name.isEmpty() ? view()->window()->windowTitle() : name;
    }
    // The text itself is read through the text interface: the value of a long status
    // would be all of it.
    if (type == QAccessible::Value)
        return QString();
    return QAccessibleWidget::text(type);
}

QAccessible::State LogViewAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void* LogViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void LogViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // The view has at most one selection, so only index 0 exists; for another index, or with no
    // selection, both offsets stay 0.
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    *startOffset = clampedOffset(view()->lines().offsetOf(view()->selectionStart()));
    *endOffset = clampedOffset(view()->lines().offsetOf(view()->selectionEnd()));
}

int LogViewAccessible::selectionCount() const {
    return view()->hasSelection() ? 1 : 0;
}

void LogViewAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void LogViewAccessible::removeSelection(int selectionIndex) {
    // Putting the anchor on the caret removes the selection, since hasSelection compares the two.
    if (selectionIndex == 0)
        view()->select(view()->cursorPosition(), view()->cursorPosition());
}

void LogViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const LogText& lines = view()->lines();
    // The end offset becomes the caret, and the view scrolls it into view.
    view()->select(lines.positionAt(startOffset), lines.positionAt(endOffset));
}

int LogViewAccessible::cursorPosition() const {
    return clampedOffset(view()->lines().offsetOf(view()->cursorPosition()));
}

void LogViewAccessible::setCursorPosition(int position) {
    view()->setCursorPosition(view()->lines().positionAt(position));
}

QString LogViewAccessible::text(int startOffset, int endOffset) const {
    const LogText& lines = view()->lines();
    return lines.text(lines.positionAt(startOffset), lines.positionAt(endOffset));
}

int LogViewAccessible::characterCount() const {
    return clampedOffset(view()->lines().characterCount());
}

void LogViewAccessible::unitAt(int offset, QAccessible::TextBoundaryType type, int* start,
                               int* end) const {
    const LogText& lines = view()->lines();
    const int count = characterCount();
    // The offset is clamped to 0..count first. onBreak holds at a line's end when another line
    // follows, where the break counts as one character.
    offset = std::clamp(offset, 0, count);
    const LogText::Position at = lines.positionAt(offset);
    const int length = lines.lineLength(at.line);
    const bool onBreak = at.index == length && at.line + 1 < lines.lineCount();
    const auto offsetOf = [&](const LogText::Position& place) {
        return clampedOffset(lines.offsetOf(place));
    };
    // After the line's last character: its break, or the end of the text.
    const int lineEnd = offsetOf(lines.lineEndWithBreak(at.line));
    switch (type) {
    case QAccessible::CharBoundary:
        *start = offset;
        *end = offset == count ? count : onBreak ? offset + 1 : offsetOf(lines.characterAfter(at));
        break;
    case QAccessible::WordBoundary: {
        // On a blank, a line break or the end of the text, the word is the one that ends
        // there, as in Qt's own text views.
        LogText::Position place = at;
        // For the line "foo bar" at index 3 (the blank), text[2] is not a blank, so the place
        // steps back to 2 and the word is "foo"; at index 7, past the end, it steps back to 6 and
        // the word is "bar".
        if (at.index > 0) {
            const QString text = lines.line(at.line);
            if ((at.index >= text.size() || text[at.index].isSpace()) &&
                !text[at.index - 1].isSpace())
                --place.index;
        }
        // Nothing stepped back and the offset is on a break or at the end: the unit is the break
        // alone, or empty.
        if (place == at && (offset == count || onBreak)) {
            *start = offset;
            *end = offset == count ? count : offset + 1;
        } else {
            LogText::Position from, to;
            lines.wordAround(place, &from, &to);
            *start = offsetOf(from);
            *end = offsetOf(to);
        }
        break;
    }
    case QAccessible::SentenceBoundary: {
        // The sentences of a status line; its last one holds its break.
        const QString text = lines.line(at.line);
        int from = 0, to = length;
        if (length > 0) {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, text);
            // At a line's end the index is pulled back onto its last character, so the line's last
            // sentence is found.
            const int index = std::min(at.index, length - 1);
            finder.setPosition(index);
            // toPreviousBoundary returns -1 when no boundary comes before, so it is raised to the
            // line's start.
            from = finder.isAtBoundary() ? index : std::max<int>(0, finder.toPreviousBoundary());
            finder.setPosition(index);
            to = finder.toNextBoundary();
            if (to < 0)
                to = length;
        }
        *start = offsetOf({at.line, from});
        *end = to >= length ? lineEnd : offsetOf({at.line, to});
        break;
    }
    case QAccessible::ParagraphBoundary:
        *start = offsetOf({at.line, 0});
        *end = lineEnd;
        break;
    case QAccessible::LineBoundary: {
        // A row on screen: a status line wrapped at the view's width has several.
        int rowStart = 0, rowEnd = 0;
        // rowAround finds the row at the view's current width; a row that ends the line takes its
        // break as well.
        view()->rowAround(at, &rowStart, &rowEnd);
        *start = offsetOf({at.line, rowStart});
        *end = rowEnd >= length ? lineEnd : offsetOf({at.line, rowEnd});
        break;
    }
    case QAccessible::NoBoundary:
        *start = 0;
        *end = count;
        break;
    }
}

QString LogViewAccessible::unitText(int start, int end, int* startOffset, int* endOffset) const {
    // An empty or invalid unit gives no text and offsets of -1.
    if (start < 0 || end <= start) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    *startOffset = start;
    *endOffset = end;
    return text(start, end);
}

QString LogViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                        int* startOffset, int* endOffset) const {
    int start = 0, end = 0;
    unitAt(offset, boundaryType, &start, &end);
    return unitText(start, end, startOffset, endOffset);
}

QString LogViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int* startOffset, int* endOffset) const {
    int start = 0, end = 0;
    unitAt(offset, boundaryType, &start, &end);
    // There is no unit before the first one or before the whole text; otherwise the unit holding
    // the character just before this unit's start is taken.
    if (start <= 0 || boundaryType == QAccessible::NoBoundary)
        return unitText(-1, -1, startOffset, endOffset);
    unitAt(start - 1, boundaryType, &start, &end);
    return unitText(start, end, startOffset, endOffset);
}

QString LogViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    int start = 0, end = 0;
    unitAt(offset, boundaryType, &start, &end);
    if (end >= characterCount() || boundaryType == QAccessible::NoBoundary)
        return unitText(-1, -1, startOffset, endOffset);
    // The unit after is the one that starts where this one ends.
    unitAt(end, boundaryType, &start, &end);
    return unitText(start, end, startOffset, endOffset);
}

QRect LogViewAccessible::characterRect(int offset) const {
    const QRect local = view()->characterRect(view()->lines().positionAt(offset));
    // characterRect is null for a place that is not on screen; otherwise its viewport rectangle is
    // moved to screen coordinates.
    if (local.isNull())
        return QRect();
    return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int LogViewAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    // Points outside the viewport hold no offset.
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return clampedOffset(view()->lines().offsetOf(view()->positionAt(local)));
}

void LogViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
    const LogText& lines = view()->lines();
    // The end is scrolled to first and the start last, so that the start is in view when the span
    // does not fit.
    view()->ensureVisible(lines.positionAt(endIndex));
    view()->ensureVisible(lines.positionAt(startIndex));
}

QString LogViewAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // One font throughout.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
