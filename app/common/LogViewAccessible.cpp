#include "app/common/LogViewAccessible.h"

#include "app/common/LogView.h"

#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace {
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
    if (selectionIndex == 0)
        view()->select(view()->cursorPosition(), view()->cursorPosition());
}

void LogViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0)
        return;
    const LogText& lines = view()->lines();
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
    offset = std::clamp(offset, 0, count);
    const LogText::Position at = lines.positionAt(offset);
    const bool onBreak = at.index == lines.lineLength(at.line) && at.line + 1 < lines.lineCount();
    switch (type) {
    case QAccessible::CharBoundary:
    case QAccessible::WordBoundary: {
        if (offset == count) {
            *start = *end = count;
        } else if (onBreak) {
            *start = offset;
            *end = offset + 1;
        } else if (type == QAccessible::CharBoundary) {
            *start = offset;
            *end = clampedOffset(lines.offsetOf(lines.characterAfter(at)));
        } else {
            LogText::Position from, to;
            lines.wordAround(at, &from, &to);
            *start = clampedOffset(lines.offsetOf(from));
            *end = clampedOffset(lines.offsetOf(to));
        }
        break;
    }
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary:
        *start = clampedOffset(lines.offsetOf({at.line, 0}));
        *end = clampedOffset(lines.offsetOf(lines.lineEndWithBreak(at.line)));
        break;
    case QAccessible::NoBoundary:
        *start = 0;
        *end = count;
        break;
    }
}

QString LogViewAccessible::unitText(int start, int end, int* startOffset, int* endOffset) const {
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
    unitAt(end, boundaryType, &start, &end);
    return unitText(start, end, startOffset, endOffset);
}

QRect LogViewAccessible::characterRect(int offset) const {
    const QRect local = view()->characterRect(view()->lines().positionAt(offset));
    if (local.isNull())
        return QRect();
    return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int LogViewAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = view()->viewport()->mapFromGlobal(point);
    if (!view()->viewport()->rect().contains(local))
        return -1;
    return clampedOffset(view()->lines().offsetOf(view()->positionAt(local)));
}

void LogViewAccessible::scrollToSubstring(int startIndex, int endIndex) {
    const LogText& lines = view()->lines();
    view()->ensureVisible(lines.positionAt(endIndex));
    view()->ensureVisible(lines.positionAt(startIndex));
}

QString LogViewAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // One font throughout.
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
