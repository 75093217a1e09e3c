#pragma once
// The text of the status window's lines, kept compactly: UTF-8, one line after another in
// large blocks, each line followed by a '\n'. A place in the whole text, counted in
// characters (UTF-16 code units, as QString counts), converts to a line and an index and
// back without reading any line, as the accessible text of the view reads by such places:
// in a block of ASCII a line's bytes are its characters; a block with other characters
// keeps where each of its lines starts in characters. The whole text is the lines, each after the
// first on a line of its own. No widgets; used by one thread at a time; owned by its view.
#include <QString>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

class QIODevice;

class LogText {
public:
    // A place in the text: a line (from 0) and a character index in it.
    struct Position {
        int line = 0;
        int index = 0;
        bool operator==(const Position& other) const {
            return line == other.line && index == other.index;
        }
        bool operator!=(const Position& other) const { return !(*this == other); }
        bool operator<(const Position& other) const {
            return line < other.line || (line == other.line && index < other.index);
        }
    };

    // Adds the text as lines at the end: each line break ("\n", "\r\n", "\r" or the
    // paragraph separator) starts another line; an empty text is one empty line.
    void append(const QString& text);
    void clear();

    bool isEmpty() const { return spans.empty(); }
    int lineCount() const { return static_cast<int>(spans.size()); }
    QString line(int number) const;
    // The characters of a line.
    int lineLength(int number) const;
    // After the last character of the last line; (0, 0) when there is no line.
    Position end() const;
    // The lines, each after the first on a line of its own.
    QString toPlainText() const;
    // The text, its lines each after the first on a line of its own, followed by one line
    // break: as Latin-1 when every character fits, else UTF-8. False when a write failed.
    bool write(QIODevice& out) const;
    // The text up to about `length` characters (whole lines).
    QString leadingText(int length) const;
    // The characters from one place to another, a line break between lines.
    QString text(Position from, Position to) const;

    // Places in the whole text, counted in characters; a line break counts one.
    qint64 characterCount() const;
    qint64 offsetOf(Position position) const;
    Position positionAt(qint64 offset) const;
    // The place itself, its line and index kept within the text.
    Position clamped(Position position) const;

    // Moves of a caret: a character (a surrogate pair and the marks after a letter are one)
    // before and after, over line breaks; the start of the word before and after (Ctrl with
    // the arrows); the start of the line after a line, where a line's selection ends, or the
    // end of the last line.
    Position characterBefore(const Position& position) const;
    Position characterAfter(const Position& position) const;
    Position wordLeft(const Position& position) const;
    Position wordRight(const Position& position) const;
    Position lineEndWithBreak(int line) const;
    // The word holding the place: a run of letters, digits and marks, or of spaces, or of
    // other characters; at the end of a line, its last word.
    void wordAround(const Position& position, Position* start, Position* end) const;

    // Looks for `text`, case-insensitively, from `from` on, or backward before it, as a
    // text document's find does: forward a match starts at `from` or after, backward it
    // starts before it. A line past the end stands for the end. The match's start goes into
    // `match`; false when there is none.
    bool find(const QString& text, Position from, bool backward, Position* match) const;

private:
    // Where a line's UTF-8 text lies in its block.
    struct Span {
        quint32 block;
        quint32 offset;
        quint32 length;
    };
    struct Block {
        std::string bytes;
        bool ascii = true;
        int firstLine = 0;
        qint64 firstChar = 0; // characters before the block, line breaks counted
        qint64 chars = 0;     // its characters, the break after each line counted
        // Beyond ASCII: where each line starts in characters, counted from the block's start.
        std::vector<quint32> charStarts;
    };

    void addLine(const char* text, std::size_t length, bool ascii);
    int lastLineOf(std::size_t block) const;
    // Where the line starts in characters, counted from its block's start.
    quint32 charStart(int line) const;
    // The line whose text holds the byte at `offset` of the block.
    int lineAt(std::size_t block, std::size_t offset) const;

    std::vector<Block> blocks;
    // In chunks: a vector of millions would stop its thread as it grows, to copy itself.
    std::deque<Span> spans;
    bool latin1 = true; // every character appended fits Latin-1
};
