/*
 * Keeps appended text as UTF-8 lines packed into large blocks, each line followed by '\n'. Each
 * line has a Span giving its block, byte offset and byte length. append splits text at line breaks
 * and hands each line to addLine, which opens a block when the current one is full. Once a block
 * holds non-ASCII text, addLine also records each of its lines' starting character. Places in the
 * whole text convert to line and index by binary search, first over blocks by firstChar and then
 * over spans or charStarts, so no line is decoded. Caret moves decode a single line as a QString;
 * find scans ASCII blocks as raw bytes and other blocks line by line.
 */
#include "app/common/LogText.h"

#include <QIODevice>

#include <cstring>

namespace {

// Blocks of the lines' text; a longer line has a block of its own.
constexpr std::size_t blockSize = std::size_t(1) << 22;

// True when every byte is below 0x80; such text is its own Latin-1 and its byte count is its
// UTF-16 length.
bool isAscii(const char* text, std::size_t length) {
    return std::all_of(text, text + length, [](char c) { return (c & 0x80) == 0; });
}

// The UTF-16 code units of UTF-8 text: one for each byte that starts a character, and a
// second for each character beyond the basic plane (four bytes).
quint32 utf16Length(const char* text, std::size_t length) {
    // Example: "é" is C3 A9: C3 counts one, the continuation byte A9 none. A four-byte character
    // F0 xx xx xx counts 1 + 1 = 2, matching its surrogate pair.
    quint32 units = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        units += (byte & 0xc0) != 0x80;
        units += byte >= 0xf0;
    }
    return units;
}

// Only A–Z change, so bytes of multi-byte UTF-8 characters pass through untouched and never match
// an ASCII needle byte by accident.
char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// The text in lower case as ASCII bytes; empty when it holds anything beyond ASCII or a
// line break.
std::string asciiLowerCase(const QString& text) {
    // An empty result tells find to fall back to QString's case-insensitive search line by line,
    // since the byte search only folds ASCII case.
    std::string bytes;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code >= 0x80 || code == u'\n' || code == u'\r')
            return std::string();
        bytes += lowerAscii(char(code));
    }
    return bytes;
}

// True when `needle` (lower-case ASCII) starts at `at`, in any case. The bytes after `at`
// run at least to a line break, which the needle never holds.
bool matchesAt(const char* at, const std::string& needle) {
    // Reads needle.size() bytes from `at`; a mismatch at the line's '\n' ends the loop before the
    // end of the block, because every block ends with '\n'.
    for (std::size_t i = 0; i < needle.size(); ++i) {
        if (lowerAscii(at[i]) != needle[i])
            return false;
    }
    return true;
}

char upperAscii(char c) {
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}

// The first start of `needle` in [begin, end), in any case; null when none. The first
// letter's two cases are looked for with memchr, each byte once.
const char* searchForward(const char* begin, const char* end, const std::string& needle) {
    // Too few bytes for any match; this also keeps `last` below from pointing before `begin`.
    if (end - begin < static_cast<std::ptrdiff_t>(needle.size()))
        return nullptr;
    // memchr is limited to [from, last), so any first byte found leaves room for the whole needle
    // before `end`.
    const char* last = end - needle.size() + 1; // starts lie before it
    const auto next = [last](const char* from, char c) {
        const void* at = std::memchr(from, c, std::size_t(last - from));
        // `last` stands for "no more occurrences", so the min below and the test against `last`
        // treat an exhausted case like a far one.
        return at ? static_cast<const char*>(at) : last;
    };
    const char lower = needle[0], upper = upperAscii(lower);
    const char* nextLower = next(begin, lower);
    // When the first byte is not a letter, both cases are the same byte and only the lower stream
    // is scanned.
    const char* nextUpper = upper == lower ? last : next(begin, upper);
    while (true) {
        // Taking the nearer of the two next occurrences visits candidates in order, so the first
        // that matches is the leftmost match.
        const char* at = std::min(nextLower, nextUpper);
        if (at == last)
            return nullptr;
        if (matchesAt(at, needle))
            return at;
        // Only the stream that produced `at` advances. The other keeps its pending occurrence, so
        // each byte is passed to memchr once per case.
        if (at == nextLower)
            nextLower = next(at + 1, lower);
        if (at == nextUpper)
            nextUpper = next(at + 1, upper);
    }
}

// The last start of `needle` at or before `limit` and at or after `begin`, in any case;
// null when none.
const char* searchBackward(const char* begin, const char* limit, const std::string& needle) {
    // The last `c` before `end`.
    const auto previous = [begin](const char* end, char c) {
        // memrchr gives the last occurrence in [begin, end), or null when there is none, including
        // when end equals begin.
        return static_cast<const char*>(memrchr(begin, c, std::size_t(end - begin)));
    };
    const char lower = needle[0], upper = upperAscii(lower);
    // limit + 1 makes the byte at `limit` itself a possible start.
    const char* lastLower = previous(limit + 1, lower);
    const char* lastUpper = upper == lower ? nullptr : previous(limit + 1, upper);
    // Each turn takes the later of the two pending occurrences, so candidates come from right to
    // left and the first match is the last one.
    while (lastLower || lastUpper) {
        const char* at = !lastUpper   ? lastLower
                         : !lastLower ? lastUpper
                                      : std::max(lastLower, lastUpper);
        if (matchesAt(at, needle))
            return at;
        if (at == lastLower)
            lastLower = previous(at, lower);
        if (at == lastUpper)
            lastUpper = previous(at, upper);
    }
    return nullptr;
}

// Three kinds: 0 for word characters (letters, digits, marks and '_'), 1 for spaces, 2 for
// anything else. Word moves and selection take runs of one kind.
int kindOf(QChar c) {
    if (c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_'))
        return 0;
    return c.isSpace() ? 1 : 2;
}

} // namespace

void LogText::append(const QString& text) {
    // Stays false once any appended character is U+0100 or above; clear resets it.
    latin1 = latin1 &&
             std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
    const QByteArray utf8 = text.toUtf8();
    const char* data = utf8.constData();
    const std::size_t size = static_cast<std::size_t>(utf8.size());
    // Measured once for the whole batch and passed for every line in it, so one non-ASCII
    // character makes all of the batch's lines use the UTF-8 path. For ASCII lines that path gives
    // the same counts.
    const bool ascii = isAscii(data, size);
    // The line breaks of a text document: "\r\n", "\n", "\r" and U+2029 (E2 80 A9).
    std::size_t start = 0;
    // Example: "a\r\nb" gives lines "a" and "b". The '\r' consumes the following '\n', so the pair
    // is one break.
    for (std::size_t i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            addLine(data + start, i - start, ascii);
            if (c == '\r' && i + 1 < size && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        } else if (c == '\xe2' && i + 2 < size && data[i + 1] == '\x80' && data[i + 2] == '\xa9') {
            addLine(data + start, i - start, ascii);
            i += 2;
            start = i + 1;
        }
    }
    // The text after the last break always becomes a line: "a\n" adds "a" and an empty line, and
    // an empty text adds one empty line.
    addLine(data + start, size - start, ascii);
}

void LogText::addLine(const char* text, std::size_t length, bool ascii) {
    // A block's reserved capacity is its limit: 1 << 22 = 4,194,304 bytes, or exactly one line and
    // its '\n' when that line is longer. Appends within that capacity never reallocate the string.
    if (blocks.empty() ||
        blocks.back().bytes.size() + length + 1 > blocks.back().bytes.capacity()) {
        // The new block's characters continue the count where the previous block's characters,
        // breaks included, ended.
        const qint64 firstChar = blocks.empty() ? 0 : blocks.back().firstChar + blocks.back().chars;
        blocks.emplace_back();
        blocks.back().bytes.reserve(std::max(blockSize, length + 1));
        blocks.back().firstLine = lineCount();
        blocks.back().firstChar = firstChar;
    }
    Block& block = blocks.back();
    // The block turns non-ASCII. Its earlier lines are ASCII, so each line's byte offset is also
    // its character start, and these back-fill charStarts before the current line is added.
    if (block.ascii && !ascii) {
        // The lines so far were ASCII: their characters are their bytes.
        for (int n = block.firstLine; n < lineCount(); ++n)
            block.charStarts.push_back(spans[std::size_t(n)].offset);
        block.ascii = false;
    }
    // The current line's character start is the block's character count so far.
    if (!block.ascii)
        block.charStarts.push_back(static_cast<quint32>(block.chars));
    spans.push_back({static_cast<quint32>(blocks.size() - 1),
                     static_cast<quint32>(block.bytes.size()), static_cast<quint32>(length)});
    block.bytes.append(text, length);
    block.bytes.push_back('\n');
    // The +1 counts the '\n' after the line as one character, matching characterCount and
    // offsetOf.
    block.chars += (ascii ? quint32(length) : utf16Length(text, length)) + 1;
}

void LogText::clear() {
    blocks.clear();
    spans.clear();
    latin1 = true;
}

QString LogText::line(int number) const {
    // A line number out of range gives an empty string rather than failing.
    if (number < 0 || number >= lineCount())
        return QString();
    const Span& span = spans[std::size_t(number)];
    const char* data = blocks[span.block].bytes.data() + span.offset;
    const auto length = static_cast<qsizetype>(span.length);
    // ASCII blocks decode as Latin-1, which gives the same characters as UTF-8 for bytes below
    // 0x80.
    return blocks[span.block].ascii ? QString::fromLatin1(data, length)
                                    : QString::fromUtf8(data, length);
}

int LogText::lineLength(int number) const {
    if (number < 0 || number >= lineCount())
        return 0;
    const Span& span = spans[std::size_t(number)];
    const Block& block = blocks[span.block];
    if (block.ascii)
        return static_cast<int>(span.length);
    // The next line's start minus one for the break. Example: a non-ASCII block whose last line
    // "é" starts at 0 with chars = 2 gives 2 - 0 - 1 = 1.
    const qint64 next = number < lastLineOf(span.block) ? charStart(number + 1) : block.chars;
    return static_cast<int>(next - charStart(number) - 1);
}

quint32 LogText::charStart(int line) const {
    const Span& span = spans[std::size_t(line)];
    const Block& block = blocks[span.block];
    // Precondition: `line` is a valid line number; callers check or clamp first.
    return block.ascii ? span.offset : block.charStarts[std::size_t(line - block.firstLine)];
}

LogText::Position LogText::end() const {
    if (isEmpty())
        return Position();
    return {lineCount() - 1, lineLength(lineCount() - 1)};
}

QString LogText::toPlainText() const {
    QString text;
    // characterCount counts each line's break but not the last one, which is exactly what the loop
    // leaves after the chop.
    text.reserve(static_cast<qsizetype>(characterCount()));
    for (const Block& block : blocks) {
        const auto size = static_cast<qsizetype>(block.bytes.size());
        text += block.ascii ? QString::fromLatin1(block.bytes.data(), size)
                            : QString::fromUtf8(block.bytes.data(), size);
    }
    // Every block ends with '\n'. Concatenating the blocks therefore leaves exactly one break too
    // many, at the end.
    text.chop(1); // the last line's break
    return text;
}

bool LogText::write(QIODevice& out) const {
    // An empty log still writes one line break, so the output always ends with exactly one.
    if (blocks.empty())
        return out.write("\n", 1) == 1;
    for (const Block& block : blocks) {
        const qsizetype size = static_cast<qsizetype>(block.bytes.size());
        // ASCII is both encodings; UTF-8 is the text as kept.
        const QByteArray bytes = block.ascii || !latin1
                                     ? QByteArray::fromRawData(block.bytes.data(), size)
                                     : QString::fromUtf8(block.bytes.data(), size).toLatin1();
        if (out.write(bytes) != bytes.size())
            return false;
    }
    return true;
}

QString LogText::leadingText(int length) const {
    QString text;
    // Stops after the first line that reaches `length`, so the result can run past it by most of a
    // line.
    for (int n = 0; n < lineCount() && text.size() < length; ++n) {
        if (n > 0)
            text += QLatin1Char('\n');
        text += line(n);
    }
    return text;
}

QString LogText::text(Position from, Position to) const {
    from = clamped(from);
    to = clamped(to);
    // Both ends are clamped first; a reversed or empty range gives an empty string.
    if (!(from < to))
        return QString();
    QString text;
    // Example: lines "abcd" and "xyz" with from (0,2) and to (1,1) give "cd\nx".
    for (int n = from.line; n <= to.line; ++n) {
        const QString whole = line(n);
        const int start = n == from.line ? from.index : 0;
        const int stop = n == to.line ? to.index : static_cast<int>(whole.size());
        if (n > from.line)
            text += QLatin1Char('\n');
        text += QStringView(whole).mid(start, stop - start);
    }
    return text;
}

qint64 LogText::characterCount() const {
    // The -1 drops the break after the last line.
    return blocks.empty() ? 0 : blocks.back().firstChar + blocks.back().chars - 1;
}

LogText::Position LogText::clamped(Position position) const {
    if (isEmpty())
        return Position();
    position.line = std::clamp(position.line, 0, lineCount() - 1);
    position.index = std::clamp(position.index, 0, lineLength(position.line));
    return position;
}

qint64 LogText::offsetOf(Position position) const {
    if (isEmpty())
        return 0;
    position = clamped(position);
    // The block's first character, plus the line's start within the block, plus the index within
    // the line.
    return blocks[spans[std::size_t(position.line)].block].firstChar + charStart(position.line) +
           position.index;
}

LogText::Position LogText::positionAt(qint64 offset) const {
    if (isEmpty() || offset <= 0)
        return Position();
    if (offset >= characterCount())
        return end();
    // upper_bound by firstChar, then one back, finds the last block starting at or before the
    // offset. The offset is above 0 here, so a block exists.
    const auto block =
        std::upper_bound(blocks.begin(), blocks.end(), offset,
                         [](qint64 at, const Block& b) { return at < b.firstChar; }) -
        1;
    const auto within = static_cast<quint32>(offset - block->firstChar);
    int number = 0;
    if (block->ascii) {
        // In an ASCII block a character offset is also a byte offset, so the span offsets can be
        // searched directly.
        number = lineAt(std::size_t(block - blocks.begin()), within);
    } else {
        const auto after =
            std::upper_bound(block->charStarts.begin(), block->charStarts.end(), within);
        number = block->firstLine + static_cast<int>(after - block->charStarts.begin()) - 1;
    }
    // An offset on a line break maps to the end of that line. Example: lines "ab" and "c" map
    // offset 2 to (0,2) and offset 3 to (1,0).
    return {number, static_cast<int>(within - charStart(number))};
}

LogText::Position LogText::characterBefore(const Position& position) const {
    // At a line's start the character before is the previous line's break, which lands at the end
    // of that line; at (0,0) nothing moves.
    if (position.index == 0)
        return position.line > 0 ? Position{position.line - 1, lineLength(position.line - 1)}
                                 : position;
    const QString text = line(position.line);
    int i = position.index - 1;
    // Steps over a whole surrogate pair, then over combining marks back to their base. A mark at
    // index 0 stays where it is.
    if (i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
        --i;
    while (i > 0 && text[i].isMark())
        --i;
    return {position.line, i};
}

LogText::Position LogText::characterAfter(const Position& position) const {
    const QString text = line(position.line);
    // At or past the line's end, moves to the start of the next line; on the last line it stays.
    if (position.index >= text.size())
        return position.line + 1 < lineCount() ? Position{position.line + 1, 0} : position;
    int i = position.index + 1;
    if (i < text.size() && text[i - 1].isHighSurrogate() && text[i].isLowSurrogate())
        ++i;
    while (i < text.size() && text[i].isMark())
        ++i;
    return {position.line, i};
}

void LogText::wordAround(const Position& position, Position* start, Position* end) const {
    const QString text = line(position.line);
    const int length = static_cast<int>(text.size());
    // At the line's end the last character decides the word. An empty line gives -1 and an empty
    // word at (line, 0).
    int at = std::min(position.index, length - 1);
    if (at < 0) {
        *start = *end = {position.line, 0};
        return;
    }
    const int kind = kindOf(text[at]);
    // Example: "foo bar" at index 5 gives kind 0 and spreads to [4, 7).
    int from = at, to = at + 1;
    while (from > 0 && kindOf(text[from - 1]) == kind)
        --from;
    while (to < length && kindOf(text[to]) == kind)
        ++to;
    *start = {position.line, from};
    *end = {position.line, to};
}

LogText::Position LogText::wordLeft(const Position& position) const {
    if (position.index == 0)
        return characterBefore(position);
    const QString text = line(position.line);
    int i = std::min<int>(position.index, text.size());
    // Skips spaces back, then one run of the kind before them. Example: "foo bar" at index 4 gives
    // 0, and at index 7 gives 4.
    while (i > 0 && text[i - 1].isSpace())
        --i;
    if (i > 0) {
        const int kind = kindOf(text[i - 1]);
        while (i > 0 && kindOf(text[i - 1]) == kind)
            --i;
    }
    return {position.line, i};
}

LogText::Position LogText::wordRight(const Position& position) const {
    const QString text = line(position.line);
    const int length = static_cast<int>(text.size());
    if (position.index >= length)
        return characterAfter(position);
    int i = position.index;
    const int kind = kindOf(text[i]);
    // Skips the run of the kind under the caret, then the spaces after it. Example: "foo bar" at
    // index 0 gives 4.
    while (i < length && kindOf(text[i]) == kind)
        ++i;
    while (i < length && text[i].isSpace())
        ++i;
    return {position.line, i};
}

LogText::Position LogText::lineEndWithBreak(int line) const {
    // Selecting a line up to this position includes its break, except for the last line, which has
    // none.
    return line + 1 < lineCount() ? Position{line + 1, 0} : Position{line, lineLength(line)};
}

int LogText::lastLineOf(std::size_t block) const {
    // A block's lines run up to the line before the next block's first line. The last block runs
    // to the last line.
    return block + 1 < blocks.size() ? blocks[block + 1].firstLine - 1 : lineCount() - 1;
}

int LogText::lineAt(std::size_t block, std::size_t offset) const {
    const auto first = spans.begin() + blocks[block].firstLine;
    const auto last = spans.begin() + lastLineOf(block) + 1;
    // Finds the last line in the block whose span offset is at or before `offset`.
    const auto after = std::upper_bound(
        first, last, offset, [](std::size_t at, const Span& span) { return at < span.offset; });
    return static_cast<int>(after - spans.begin()) - 1;
}

bool LogText::find(const QString& text, Position from, bool backward, Position* match) const {
    const int count = lineCount();
    if (text.isEmpty() || count == 0)
        return false;
    // A line out of range stands for the end of the text, so find starts from there.
    if (from.line < 0 || from.line >= count)
        from = {count - 1, lineLength(count - 1)};
    from.index = std::clamp(from.index, 0, lineLength(from.line));
    // Lines of ASCII text are searched a block at a time, as bytes, for an ASCII text; a
    // match never spans lines, as a line break ends every line in the block.
    const std::string needle = asciiLowerCase(text);
    const auto found = [&](int n, int at) {
        *match = {n, at};
        return true;
    };
    if (!backward) {
        for (std::size_t b = spans[std::size_t(from.line)].block; b < blocks.size(); ++b) {
            const int first = std::max(blocks[b].firstLine, from.line);
            // Only with an ASCII needle and an ASCII block; there an index is a byte count, so
            // from.index adds directly to the byte offset.
            if (!needle.empty() && blocks[b].ascii) {
                const char* data = blocks[b].bytes.data();
                const std::size_t start =
                    spans[std::size_t(first)].offset + (first == from.line ? from.index : 0);
                const char* at = searchForward(data + start, data + blocks[b].bytes.size(), needle);
                if (at) {
                    const int n = lineAt(b, std::size_t(at - data));
                    return found(n, int(at - data) - int(spans[std::size_t(n)].offset));
                }
                // No match in this block means moving on to the next one, from its first line.
                continue;
            }
            for (int n = first; n <= lastLineOf(b); ++n) {
                const int at =
                    line(n).indexOf(text, n == from.line ? from.index : 0, Qt::CaseInsensitive);
                if (at >= 0)
                    return found(n, at);
            }
        }
        return false;
    }
    // Backward from the character before `from`, which for the start of a line is the
    // break at the end of the line before.
    int last = from.line;
    // Backward, a match must start at or before the character before `from`, so the search begins
    // one character earlier.
    int offset = from.index - 1;
    if (offset < 0) {
        if (last == 0)
            return false;
        --last;
        // The break after the previous line becomes the limit. No match can start on the break
        // itself, as the needle holds no break.
        offset = lineLength(last);
    }
    // Counts `b` down to 0 with an unsigned index: the test runs before each decrement, so block 0
    // is visited and the loop then ends.
    for (std::size_t b = spans[std::size_t(last)].block + 1; b-- > 0;) {
        const int top = std::min(lastLineOf(b), last);
        if (!needle.empty() && blocks[b].ascii) {
            // For the starting block the limit is the byte of `offset` in line `last`; earlier
            // blocks are searched up to their final '\n'.
            const char* data = blocks[b].bytes.data();
            const std::size_t limit =
                top == last ? spans[std::size_t(last)].offset + offset : blocks[b].bytes.size() - 1;
            const char* at = searchBackward(data, data + limit, needle);
            if (at) {
                const int n = lineAt(b, std::size_t(at - data));
                return found(n, int(at - data) - int(spans[std::size_t(n)].offset));
            }
            continue;
        }
        for (int n = top; n >= blocks[b].firstLine; --n) {
            const QString whole = line(n);
            // Lines before `last` search from their last character. An empty line gives -1 and is
            // skipped.
            const int start = n == last ? offset : static_cast<int>(whole.size()) - 1;
            if (start < 0)
                continue;
            const int at = whole.lastIndexOf(text, start, Qt::CaseInsensitive);
            if (at >= 0)
                return found(n, at);
        }
    }
    return false;
}
