#pragma once
// What a screen reader reads of the status window's log view: a read-only, multi-line text
// named after its window ("Zandor Status"), or after its accessible name when it has one.
// Places are characters of the whole text (UTF-16 units, as in every text interface), the
// lines joined by line breaks. A line is a row on screen, as in Qt's own text views, so that
// a reader says what the caret's Up and Down move over (a status line wrapped at the view's
// width has several rows, its last one holding the line's break); a paragraph is a status
// line with its break, a sentence a sentence of one; a word a run of letters and digits, of
// blanks or of other characters, on a blank the word that ends there. The view tells of
// appended lines, of the caret and of the selection by the events of the text interface.
// Made by AccessibleFactory; owned by the accessibility registry; GUI thread only.
#include <QAccessibleWidget>

class LogView;

class LogViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit LogViewAccessible(LogView* view);

    QString text(QAccessible::Text type) const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                             int* startOffset, int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                            int* startOffset, int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    LogView* view() const;
    // The unit of that kind holding the character at `offset`: its start and end.
    void unitAt(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;
    QString unitText(int start, int end, int* startOffset, int* endOffset) const;
};
