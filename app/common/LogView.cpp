#include "app/common/LogView.h"

#include <QApplication>
#include <QClipboard>
#include <QIODevice>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

#include <algorithm>
#include <cstring>

namespace {

// Blocks of the lines' text; a longer line has a block of its own.
constexpr std::size_t blockSize = std::size_t(1) << 22;
// Between the view's edge and the text.
constexpr qreal margin = 4;

bool isAscii(const char* text, std::size_t length) {
    return std::all_of(text, text + length, [](char c) { return (c & 0x80) == 0; });
}

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// The text in lower case as ASCII bytes; empty when it holds anything beyond ASCII or a
// line break.
std::string asciiLowerCase(const QString& text) {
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
    if (end - begin < static_cast<std::ptrdiff_t>(needle.size()))
        return nullptr;
    const char* last = end - needle.size() + 1; // starts lie before it
    const auto next = [last](const char* from, char c) {
        const void* at = std::memchr(from, c, std::size_t(last - from));
        return at ? static_cast<const char*>(at) : last;
    };
    const char lower = needle[0], upper = upperAscii(lower);
    const char* nextLower = next(begin, lower);
    const char* nextUpper = upper == lower ? last : next(begin, upper);
    while (true) {
        const char* at = std::min(nextLower, nextUpper);
        if (at == last)
            return nullptr;
        if (matchesAt(at, needle))
            return at;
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
        return static_cast<const char*>(memrchr(begin, c, std::size_t(end - begin)));
    };
    const char lower = needle[0], upper = upperAscii(lower);
    const char* lastLower = previous(limit + 1, lower);
    const char* lastUpper = upper == lower ? nullptr : previous(limit + 1, upper);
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

} // namespace

LogView::LogView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setRange(0, 0);
}

LogView::~LogView() = default;

void LogView::appendText(const QString& text) {
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    latin1 = latin1 &&
             std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
    const QByteArray utf8 = text.toUtf8();
    const char* data = utf8.constData();
    const std::size_t size = static_cast<std::size_t>(utf8.size());
    const bool ascii = isAscii(data, size);
    // The line breaks of a text document: "\r\n", "\n", "\r" and U+2029 (E2 80 A9).
    std::size_t start = 0;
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
    addLine(data + start, size - start, ascii);
    updateScrollRange();
    if (atEnd)
        bar->setValue(bar->maximum());
    viewport()->update();
}

void LogView::addLine(const char* text, std::size_t length, bool ascii) {
    if (blocks.empty() ||
        blocks.back().bytes.size() + length + 1 > blocks.back().bytes.capacity()) {
        blocks.emplace_back();
        blocks.back().bytes.reserve(std::max(blockSize, length + 1));
        blocks.back().firstLine = lineCount();
    }
    Block& block = blocks.back();
    spans.push_back({static_cast<quint32>(blocks.size() - 1),
                     static_cast<quint32>(block.bytes.size()), static_cast<quint32>(length)});
    block.bytes.append(text, length);
    block.bytes.push_back('\n');
    block.ascii = block.ascii && ascii;
}

void LogView::clear() {
    blocks.clear();
    spans.clear();
    latin1 = true;
    anchor = cursor = Position();
    updateScrollRange();
    viewport()->update();
}

QString LogView::line(int number) const {
    if (number < 0 || number >= lineCount())
        return QString();
    const Span& span = spans[std::size_t(number)];
    return QString::fromUtf8(blocks[span.block].bytes.data() + span.offset,
                             static_cast<qsizetype>(span.length));
}

QString LogView::toPlainText() const {
    QString text;
    std::size_t length = 0;
    for (const Block& block : blocks)
        length += block.bytes.size();
    text.reserve(static_cast<qsizetype>(length));
    for (const Block& block : blocks)
        text += QString::fromUtf8(block.bytes.data(), static_cast<qsizetype>(block.bytes.size()));
    text.chop(1); // the last line's break
    return text;
}

bool LogView::write(QIODevice& out) const {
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

QString LogView::leadingText(int length) const {
    QString text;
    for (int n = 0; n < lineCount() && text.size() < length; ++n) {
        if (n > 0)
            text += QLatin1Char('\n');
        text += line(n);
    }
    return text;
}

QString LogView::selectedText() const {
    if (!hasSelection())
        return QString();
    const Position start = selectionStart(), end = selectionEnd();
    QString text;
    for (int n = start.line; n <= end.line && n < lineCount(); ++n) {
        const QString whole = line(n);
        const int from = n == start.line ? std::min<int>(start.index, whole.size()) : 0;
        const int to = n == end.line ? std::min<int>(end.index, whole.size()) : whole.size();
        if (n > start.line)
            text += QLatin1Char('\n');
        text += whole.mid(from, std::max(0, to - from));
    }
    return text;
}

void LogView::select(const Position& from, const Position& to) {
    anchor = from;
    cursor = to;
    ensureLineVisible(to.line);
    viewport()->update();
}

void LogView::selectAll() {
    if (isEmpty())
        return;
    anchor = Position();
    cursor = {lineCount() - 1, static_cast<int>(line(lineCount() - 1).size())};
    viewport()->update();
}

void LogView::copy() const {
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

int LogView::lastLineOf(std::size_t block) const {
    return block + 1 < blocks.size() ? blocks[block + 1].firstLine - 1 : lineCount() - 1;
}

int LogView::lineAt(std::size_t block, std::size_t offset) const {
    const auto first = spans.begin() + blocks[block].firstLine;
    const auto last = spans.begin() + lastLineOf(block) + 1;
    const auto after = std::upper_bound(
        first, last, offset, [](std::size_t at, const Span& span) { return at < span.offset; });
    return static_cast<int>(after - spans.begin()) - 1;
}

bool LogView::find(const QString& text, Position from, bool backward, Position* match) const {
    const int count = lineCount();
    if (text.isEmpty() || count == 0)
        return false;
    if (from.line < 0 || from.line >= count)
        from = {count - 1, static_cast<int>(line(count - 1).size())};
    from.index = std::clamp<int>(from.index, 0, line(from.line).size());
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
            if (!needle.empty() && blocks[b].ascii) {
                const char* data = blocks[b].bytes.data();
                const std::size_t start =
                    spans[std::size_t(first)].offset + (first == from.line ? from.index : 0);
                const char* at = searchForward(data + start, data + blocks[b].bytes.size(), needle);
                if (at) {
                    const int n = lineAt(b, std::size_t(at - data));
                    return found(n, int(at - data) - int(spans[std::size_t(n)].offset));
                }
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
    int offset = from.index - 1;
    if (offset < 0) {
        if (last == 0)
            return false;
        --last;
        offset = line(last).size();
    }
    for (std::size_t b = spans[std::size_t(last)].block + 1; b-- > 0;) {
        const int top = std::min(lastLineOf(b), last);
        if (!needle.empty() && blocks[b].ascii) {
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

qreal LogView::textWidth() const {
    return std::max<qreal>(1, viewport()->width() - 2 * margin);
}

qreal LogView::layoutLine(QTextLayout& layout, int number) const {
    layout.setText(line(number));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal width = textWidth();
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        row.setPosition(QPointF(0, height));
        height += row.height();
    }
    layout.endLayout();
    return height;
}

int LogView::firstLineFitting(int last) const {
    const qreal room = viewport()->height() - 2 * margin;
    int first = last;
    qreal used = 0;
    for (int n = last; n >= 0; --n) {
        QTextLayout layout;
        used += layoutLine(layout, n);
        if (used > room)
            break;
        first = n;
    }
    return first;
}

void LogView::updateScrollRange() {
    QScrollBar* bar = verticalScrollBar();
    const int count = lineCount();
    // A hidden view lays nothing out: the range is set again when it is shown.
    const int last = count == 0 ? 0 : isVisible() ? firstLineFitting(count - 1) : count - 1;
    bar->setRange(0, last);
    const int lineHeight = std::max(1, QFontMetrics(font()).lineSpacing());
    bar->setPageStep(std::max(1, (viewport()->height() - 2 * int(margin)) / lineHeight));
}

void LogView::ensureLineVisible(int number) {
    QScrollBar* bar = verticalScrollBar();
    if (number < bar->value()) {
        bar->setValue(number);
        return;
    }
    if (number >= lineCount())
        return;
    const int top = firstLineFitting(number);
    if (bar->value() < top)
        bar->setValue(top);
}

void LogView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().base());
    painter.setPen(palette().text().color());
    const Position start = selectionStart(), end = selectionEnd();
    const qreal bottom = viewport()->height();
    qreal y = margin;
    for (int n = verticalScrollBar()->value(); n < lineCount() && y < bottom; ++n) {
        QTextLayout layout;
        const qreal height = layoutLine(layout, n);
        QList<QTextLayout::FormatRange> selections;
        if (hasSelection() && n >= start.line && n <= end.line) {
            QTextLayout::FormatRange range;
            range.start = n == start.line ? start.index : 0;
            range.length =
                (n == end.line ? end.index : static_cast<int>(layout.text().size())) - range.start;
            range.format.setBackground(palette().highlight());
            range.format.setForeground(palette().highlightedText());
            if (range.length > 0)
                selections << range;
        }
        layout.draw(&painter, QPointF(margin, y), selections);
        y += height;
    }
}

void LogView::refit() {
    QScrollBar* bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    updateScrollRange();
    if (atEnd)
        bar->setValue(bar->maximum());
}

void LogView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    refit();
}

void LogView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    refit();
}

void LogView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        refit();
        viewport()->update();
    }
}

void LogView::scrollContentsBy(int, int) {
    // The scroll bar counts lines: everything moves.
    viewport()->update();
}

LogView::Position LogView::positionAt(const QPoint& point) const {
    if (isEmpty())
        return Position();
    qreal y = margin;
    const int last = lineCount() - 1;
    for (int n = verticalScrollBar()->value(); n <= last; ++n) {
        QTextLayout layout;
        const qreal height = layoutLine(layout, n);
        if (point.y() < y + height || n == last || y + height >= viewport()->height()) {
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine row = layout.lineAt(i);
                if (point.y() < y + row.y() + row.height() || i == layout.lineCount() - 1)
                    return {n, row.xToCursor(point.x() - margin)};
            }
            return {n, 0};
        }
        y += height;
    }
    return {last, static_cast<int>(line(last).size())};
}

void LogView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    cursor = positionAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier))
        anchor = cursor;
    viewport()->update();
}

void LogView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // Dragging past an edge scrolls on.
    QScrollBar* bar = verticalScrollBar();
    const QPoint point = event->position().toPoint();
    if (point.y() < 0)
        bar->setValue(bar->value() - 1);
    else if (point.y() >= viewport()->height())
        bar->setValue(bar->value() + 1);
    cursor = positionAt(QPoint(point.x(), std::clamp(point.y(), 0, viewport()->height() - 1)));
    viewport()->update();
}

void LogView::keyPressEvent(QKeyEvent* event) {
    QScrollBar* bar = verticalScrollBar();
    if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->key() == Qt::Key_PageUp) {
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    } else if (event->key() == Qt::Key_PageDown) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    } else if (event->key() == Qt::Key_Up) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    } else if (event->key() == Qt::Key_Down) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    } else if (event->key() == Qt::Key_Home) {
        bar->setValue(0);
    } else if (event->key() == Qt::Key_End) {
        bar->setValue(bar->maximum());
    } else {
        event->ignore();
    }
}
