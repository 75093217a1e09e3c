// The status window's log view as a text view: its accessible text, paging over wrapped
// lines, a line of a megabyte, the keyboard's and the mouse's selection and the context
// menu.
#include "common/AppTest.h"

#include "app/common/LogText.h"
#include "app/common/LogView.h"
#include "app/common/TextWindowSimple.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

std::string place(const LogView::Position& position) {
    return std::to_string(position.line) + ":" + std::to_string(position.index);
}

// A line of `rows` rows' worth of characters: its number, a colon and x's without a blank,
// so that it wraps anywhere, or words of a warning, so that it wraps at their blanks.
QString lineOfRows(int number, double rows, int rowCharacters, bool words = false) {
    const QString head = QString::number(number) + ':';
    const int length = std::max(0, int(rows * rowCharacters) - int(head.size()));
    if (!words)
        return head + QString(length, 'x');
    QString text;
    while (text.size() < length)
        text += " Unable to find detector for observation (line 3): PFJ, 99, 04/23/2011";
    return head + text.left(length);
}

} // namespace

// Places in the whole text convert to lines and indexes and back as in the text joined into
// one string: in blocks of ASCII, in blocks with other characters (one of them after lines of
// ASCII in the same block), across the border of two blocks (4 MB of text each).
TEST(LogTextTest, CountsPlacesAsTheJoinedText) {
    QStringList lines;
    for (int i = 0; i < 90000; ++i) {
        QString line = QString("Warning: row %1 coil %2").arg(i).arg(i % 97);
        if (i >= 30000 && i % 7 == 3)
            line += QString::fromUtf8(" caf\xc3\xa9 \xf0\x9f\x90\x9f");
        lines << line.leftJustified(99, '.');
    }
    LogText log;
    for (int i = 0; i < lines.size(); i += 5000)
        log.append(lines.mid(i, 5000).join('\n'));
    const QString joined = lines.join('\n');
    ASSERT_EQ(log.characterCount(), joined.size());
    qint64 start = 0;
    for (int n = 0; n < lines.size(); ++n) {
        if (n % 997 == 0 || (n > 29990 && n < 30010) || (n > 41900 && n < 42100)) {
            SCOPED_TRACE(n);
            for (int index : {0, 5, int(lines[n].size())}) {
                const LogText::Position place{n, index};
                ASSERT_EQ(log.offsetOf(place), start + index);
                ASSERT_EQ(log.positionAt(start + index), place);
            }
            ASSERT_EQ(log.lineLength(n), lines[n].size());
            ASSERT_EQ(log.text({n, 3}, {n + 1, 4}), joined.mid(start + 3, lines[n].size() - 3 + 5));
        }
        start += lines[n].size() + 1;
    }
}

class LogViewTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        view = std::make_unique<LogView>();
        view->setFont(QFont("Courier", 12));
        view->resize(360, 240);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->setFocus();
    }
    void TearDown() override {
        view.reset();
        AppTest::TearDown();
    }

    // The characters a row holds: the font has one width for all.
    int rowCharacters() const {
        return int((view->viewport()->width() - 8) /
                   QFontMetricsF(view->font()).horizontalAdvance('x'));
    }
    void key(int key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(view.get(), Qt::Key(key), modifiers);
    }

    std::unique_ptr<LogView> view;
};

// Page Down puts the line at the bottom, partly shown or not, at the top (a line taller than
// the view: its row at the bottom), so that paging through the text shows every line; Page Up
// puts the line at the top at the bottom, partly shown or not (a line taller than the view:
// its row at the top).
TEST_F(LogViewTest, PagesByWhatWasOnScreen) {
    struct Case {
        const char* name;
        std::vector<double> rows; // of the lines, repeated
        int lines;
        bool words;
    };
    const std::vector<Case> cases = {
        {"one row each", {0.5}, 60, false},
        {"two rows each", {1.5}, 60, false},
        {"warnings of two rows, wrapped at blanks", {1.6}, 60, true},
        {"mixed", {0.5, 1.5, 2.5, 0.3, 3.9}, 60, false},
        {"mixed, wrapped at blanks", {0.5, 1.5, 2.5, 0.3, 3.9}, 60, true},
        {"a line taller than the view", {0.5, 0.5, 40.5, 0.5}, 12, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->clear();
        QStringList lines;
        for (int n = 0; n < c.lines; ++n)
            lines << lineOfRows(n, c.rows[std::size_t(n) % c.rows.size()], rowCharacters(),
                                c.words);
        view->appendText(lines.join('\n'));
        key(Qt::Key_Home, Qt::ControlModifier);
        ASSERT_EQ(view->topRowStart(), LogView::Position());

        std::set<int> seen;
        for (int page = 0; page < 200; ++page) {
            const LogView::Position top = view->topRowStart(), bottom = view->bottomRowStart();
            EXPECT_EQ(view->positionAt(QPoint(0, 5)), top);
            for (int n = top.line; n <= bottom.line; ++n)
                seen.insert(n);
            key(Qt::Key_PageDown);
            const LogView::Position after = view->topRowStart();
            if (after == top)
                break; // the end was on screen
            if (view->bottomRowStart().line == c.lines - 1 && after < bottom) {
                // The last page: the end at the bottom, the old bottom line still shown.
                EXPECT_LE(after.line, bottom.line) << place(after) << " " << place(bottom);
                continue;
            }
            EXPECT_EQ(place(after),
                      place(bottom.line == top.line ? bottom : LogView::Position{bottom.line, 0}));
        }
        EXPECT_EQ(seen.size(), std::size_t(c.lines));
        EXPECT_EQ(view->bottomRowStart().line, c.lines - 1);

        for (int page = 0; page < 200 && !(view->topRowStart() == LogView::Position()); ++page) {
            const LogView::Position top = view->topRowStart();
            const bool filled = view->bottomRowStart().line == top.line;
            key(Qt::Key_PageUp);
            const LogView::Position after = view->topRowStart();
            EXPECT_LT(after, top);
            if (after == LogView::Position())
                break; // the start was reached before the line at the top
            if (filled) {
                EXPECT_EQ(place(view->bottomRowStart()), place(top));
            } else {
                // The bottom row is the line's last.
                EXPECT_EQ(view->bottomRowStart().line, top.line);
                EXPECT_FALSE(view->characterRect({top.line, int(lines[top.line].size())}).isNull())
                    << place(view->bottomRowStart());
            }
        }
        EXPECT_EQ(view->topRowStart(), LogView::Position());
    }
}

// A line of a megabyte without a blank is broken into rows once per width: appending lines
// after it, painting, scrolling through it and finding in it lay it out no more; a change of
// width lays it out once again. Its rows count in the scroll bar, and it is kept whole.
TEST_F(LogViewTest, ALongLineIsLaidOutOncePerWidth) {
    const int length = 1000000;
    QString site(length, 'K');
    site.replace(900000, 4, "ZZZZ");
    view->appendText("Warning: unknown release site " + site);
    const qint64 first = view->laidOutCharacters();
    EXPECT_GE(first, length);
    EXPECT_LT(first, 2 * length);

    for (int i = 0; i < 10; ++i)
        view->appendText(QString("line %1").arg(i));
    view->viewport()->repaint();
    key(Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_PageDown);
    LogView::Position match;
    ASSERT_TRUE(view->find("zzzz", {0, 0}, false, &match));
    EXPECT_EQ(place(match), "0:900030");
    view->select(match, {match.line, match.index + 4});
    view->viewport()->repaint();
    EXPECT_FALSE(view->characterRect(match).isNull());
    EXPECT_LT(view->laidOutCharacters() - first, length);
    // The scroll bar counts its rows.
    EXPECT_GT(view->verticalScrollBar()->maximum(), length / rowCharacters() / 2);

    const qint64 before = view->laidOutCharacters();
    view->resize(500, 240);
    QApplication::processEvents();
    view->viewport()->repaint();
    EXPECT_GE(view->laidOutCharacters() - before, length);
    EXPECT_LT(view->laidOutCharacters() - before, 2 * length);

    view->selectAll();
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text().size(), view->lines().characterCount());
    EXPECT_EQ(view->line(0).size(), 30 + length);
}

// Shift with the arrows, Home, End and Page Down extends the selection from the caret;
// without Shift the caret moves alone.
TEST_F(LogViewTest, SelectsFromTheKeyboard) {
    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
    };
    struct Case {
        const char* name;
        LogView::Position caret;
        std::vector<Key> keys;
        const char* selected;
        LogView::Position cursor;
    };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers word = Qt::ShiftModifier | Qt::ControlModifier;
    const char* lines = "Processing group \"R1\"...\n"
                        "Warning: coil 96 unknown\n"
                        "G\xc3\xa9rard \xf0\x9f\x90\x9f fish\n"
                        "Done";
    const std::vector<Case> cases = {
        {"three characters",
         {1, 0},
         {{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}},
         "War",
         {1, 3}},
        {"back over a line break",
         {1, 2},
         {{Qt::Key_Left, shift}, {Qt::Key_Left, shift}, {Qt::Key_Left, shift}},
         "\nWa",
         {0, 24}},
        {"a character beyond the basic plane",
         {2, 7},
         {{Qt::Key_Right, shift}},
         "\xf0\x9f\x90\x9f",
         {2, 9}},
        {"to the line's end", {1, 9}, {{Qt::Key_End, shift}}, "coil 96 unknown", {1, 24}},
        {"to the line's start", {1, 9}, {{Qt::Key_Home, shift}}, "Warning: ", {1, 0}},
        {"a row down", {0, 11}, {{Qt::Key_Down, shift}}, "group \"R1\"...\nWarning: co", {1, 11}},
        {"a row up", {2, 3}, {{Qt::Key_Up, shift}}, "ning: coil 96 unknown\nG\xc3\xa9r", {1, 3}},
        {"by words", {1, 0}, {{Qt::Key_Right, word}, {Qt::Key_Right, word}}, "Warning: ", {1, 9}},
        {"to the end", {2, 9}, {{Qt::Key_End, word}}, " fish\nDone", {3, 4}},
        {"a page down",
         {0, 0},
         {{Qt::Key_PageDown, shift}},
         "Processing group \"R1\"...\nWarning: coil 96 unknown\n",
         {2, 0}},
        {"a page up, the caret's height kept",
         {3, 2},
         {{Qt::Key_PageUp, shift}},
         "rning: coil 96 unknown\nG\xc3\xa9rard \xf0\x9f\x90\x9f fish\nDo",
         {1, 2}},
        {"the caret alone",
         {1, 0},
         {{Qt::Key_Right, shift}, {Qt::Key_Right, {}}, {Qt::Key_Right, {}}},
         "",
         {1, 2}},
        {"a selection shrinks",
         {1, 0},
         {{Qt::Key_End, shift}, {Qt::Key_Left, word}},
         "Warning: coil 96 ",
         {1, 17}},
    };
    view->resize(360, 60); // a page of two lines and a part
    view->appendText(QString::fromUtf8(lines));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->setCursorPosition(c.caret);
        for (const Key& k : c.keys)
            key(k.key, k.modifiers);
        EXPECT_EQ(view->selectedText(), QString::fromUtf8(c.selected));
        EXPECT_EQ(place(view->cursorPosition()), place(c.cursor));
    }
}

// A selection keeps its characters while lines come in (the view following the end) and
// the view's width changes, and Shift goes on from its caret afterwards.
TEST_F(LogViewTest, TheSelectionStaysOverAppendsAndResizes) {
    view->appendText(QString::fromUtf8("Warning: coil\t96 unknown\nG\xc3\xa9rard fish\nDone"));
    view->select({0, 9}, {1, 6});
    const QString selected = QString::fromUtf8("coil\t96 unknown\nG\xc3\xa9rard");
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(view.get())->textInterface();
    const auto resize = [&](int width) {
        view->resize(width, 240);
        QApplication::processEvents();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"lines appended",
         [&] {
             for (int i = 0; i < 300; ++i)
                 view->appendText(QString("Warning: line %1 of a long run").arg(i));
         }},
        {"narrower", [&] { resize(150); }},
        {"wider", [&] { resize(500); }},
    };
    for (const auto& [change, apply] : changes) {
        SCOPED_TRACE(change);
        apply();
        EXPECT_EQ(view->selectedText(), selected);
        int start = 0, end = 0;
        text->selection(0, &start, &end);
        EXPECT_EQ(start, 9);
        EXPECT_EQ(end, 9 + int(selected.size()));
    }
    EXPECT_EQ(view->bottomRowStart().line, view->lineCount() - 1);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedText(), selected + ' ');
}

// While the view follows the end the caret stays where it was, off screen: an arrow then
// starts from the top row on screen, and the view stays.
TEST_F(LogViewTest, AnArrowFromACaretOffScreenStartsOnScreen) {
    for (int i = 0; i < 200; ++i)
        view->appendText(QString("line %1").arg(i));
    const LogView::Position top = view->topRowStart();
    ASSERT_GT(top.line, 100);
    key(Qt::Key_Down);
    EXPECT_EQ(view->topRowStart(), top);
    EXPECT_EQ(place(view->cursorPosition()), place({top.line + 1, 0}));
    // With Shift the selection goes on from the caret, wherever it is.
    view->setCursorPosition({0, 0});
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(view->selectedText(), "line 0\n");
}

// A double click selects a word, a triple click the line with its break; a drag after them
// goes on by words and lines.
TEST_F(LogViewTest, SelectsWordsAndLinesWithTheMouse) {
    view->appendText("Warning: coil 96 unknown\nsecond line\nthird");
    const QFontMetricsF metrics(view->font());
    const auto at = [&](int line, int index) {
        return QPointF(4 + metrics.horizontalAdvance('x') * index + 2,
                       4 + metrics.lineSpacing() * line + metrics.lineSpacing() / 2)
            .toPoint();
    };
    QWidget* viewport = view->viewport();
    const auto doubleClick = [&](const QPoint& point) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, point);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, point);
    };
    doubleClick(at(0, 10));
    EXPECT_EQ(view->selectedText(), "coil");
    QTest::mouseMove(viewport, at(0, 15));
    EXPECT_EQ(view->selectedText(), "coil 96");
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(0, 15));

    doubleClick(at(1, 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(1, 2));
    QTest::mousePress(viewport, Qt::LeftButton, {}, at(1, 2));
    EXPECT_EQ(view->selectedText(), "second line\n");
    QTest::mouseMove(viewport, at(2, 1));
    EXPECT_EQ(view->selectedText(), "second line\nthird");
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at(2, 1));
}

namespace {
// The scripted prompts, also noting which entries of a menu were enabled.
class MenuPrompts : public ScriptedPrompts {
public:
    std::vector<bool> enabled;
    QAction* execMenu(QMenu* menu, const QPoint& globalPos) override {
        enabled.clear();
        for (QAction* action : menu->actions())
            enabled.push_back(action->isEnabled());
        return ScriptedPrompts::execMenu(menu, globalPos);
    }
};
} // namespace

// The right-click menu offers Copy, enabled with a selection, and Select All; the menu key
// opens it at the caret.
TEST_F(LogViewTest, TheContextMenuCopiesAndSelectsAll) {
    MenuPrompts menus;
    Prompts::install(&menus);
    view->appendText("Warning: one\nWarning: two");
    const QPoint point(20, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));

    menus.answerMenu("Select All");
    QApplication::sendEvent(view->viewport(), &click);
    ASSERT_EQ(menus.seen().size(), 1u);
    EXPECT_EQ(menus.last().menuItems, QStringList({"&Copy", "Select All"}));
    EXPECT_EQ(menus.enabled, std::vector<bool>({false, true}));
    EXPECT_EQ(menus.last().menuPos, view->viewport()->mapToGlobal(point));
    EXPECT_EQ(view->selectedText(), "Warning: one\nWarning: two");

    view->select({1, 9}, {1, 12});
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    menus.answerMenu("&Copy");
    QApplication::sendEvent(view->viewport(), &menuKey);
    EXPECT_EQ(menus.enabled, std::vector<bool>({true, true}));
    EXPECT_EQ(QApplication::clipboard()->text(), "two");
    EXPECT_EQ(menus.last().menuPos,
              view->viewport()->mapToGlobal(view->characterRect({1, 12}).bottomLeft()));
    EXPECT_EQ(menus.pending(), 0);
    Prompts::install(&prompts);
}

// A screen reader reads every line, the character count, the bounds of a row on screen, a
// sentence, a word and a character, the caret and the selection; an empty view reads as an
// empty text. (The events that tell it of appended lines, the caret and the selection are
// sent only while one listens: the offscreen platform has none.)
TEST_F(LogViewTest, AScreenReaderReadsTheStatusText) {
    view->setWindowTitle("Zandor Status");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view.get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::EditableText);
    EXPECT_EQ(face->text(QAccessible::Name), "Zandor Status");
    EXPECT_TRUE(face->state().readOnly);
    EXPECT_TRUE(face->state().multiLine);
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    int start = -2, end = -2;
    EXPECT_EQ(text->characterCount(), 0);
    EXPECT_EQ(text->text(0, 0), "");
    EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end), "");
    EXPECT_EQ(text->selectionCount(), 0);
    EXPECT_EQ(text->cursorPosition(), 0);

    // The last line wraps at the view's width, anywhere (it has no blank).
    const QString wrapped = lineOfRows(3, 1.5, rowCharacters());
    const int rowLength = rowCharacters(), last = 68;
    view->appendText("Zandor - PIT tag data processor");
    view->appendText(
        QString::fromUtf8("Warning: caf\xc3\xa9 \xf0\x9f\x90\x9f. Run canceled\nDone"));
    view->appendText(wrapped);
    const QString whole = view->toPlainText();
    ASSERT_EQ(text->characterCount(), whole.size());
    EXPECT_EQ(text->text(0, text->characterCount()), whole);
    EXPECT_EQ(text->text(32, 39), "Warning");

    struct Bound {
        int offset;
        QAccessible::TextBoundaryType type;
        QString at;
        int start;
        int end;
    };
    const QString warning =
        QString::fromUtf8("Warning: caf\xc3\xa9 \xf0\x9f\x90\x9f. Run canceled\n");
    const int count = int(whole.size());
    const Bound bounds[] = {
        {0, QAccessible::LineBoundary, "Zandor - PIT tag data processor\n", 0, 32},
        {31, QAccessible::LineBoundary, "Zandor - PIT tag data processor\n", 0, 32},
        {40, QAccessible::LineBoundary, warning, 32, 63},
        {66, QAccessible::LineBoundary, "Done\n", 63, 68},
        {67, QAccessible::LineBoundary, "Done\n", 63, 68},
        {last + 2, QAccessible::LineBoundary, wrapped.left(rowLength), last, last + rowLength},
        {last + rowLength, QAccessible::LineBoundary, wrapped.mid(rowLength), last + rowLength,
         count},
        {count, QAccessible::LineBoundary, wrapped.mid(rowLength), last + rowLength, count},
        {last + 2, QAccessible::ParagraphBoundary, wrapped, last, count},
        {40, QAccessible::SentenceBoundary, warning.left(18), 32, 50},
        {55, QAccessible::SentenceBoundary, "Run canceled\n", 50, 63},
        {41, QAccessible::WordBoundary, QString::fromUtf8("caf\xc3\xa9"), 41, 45},
        {45, QAccessible::WordBoundary, QString::fromUtf8("caf\xc3\xa9"), 41, 45},
        {67, QAccessible::WordBoundary, "Done", 63, 67},
        {46, QAccessible::CharBoundary, QString::fromUtf8("\xf0\x9f\x90\x9f"), 46, 48},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.offset);
        start = end = -2;
        EXPECT_EQ(text->textAtOffset(b.offset, b.type, &start, &end), b.at);
        EXPECT_EQ(start, b.start);
        EXPECT_EQ(end, b.end);
    }
    // The rows follow one another.
    EXPECT_EQ(text->textAfterOffset(0, QAccessible::LineBoundary, &start, &end), warning);
    EXPECT_EQ(text->textBeforeOffset(66, QAccessible::LineBoundary, &start, &end), warning);
    EXPECT_EQ(start, 32);
    EXPECT_EQ(text->textAfterOffset(last, QAccessible::LineBoundary, &start, &end),
              wrapped.mid(rowLength));
    EXPECT_EQ(text->textBeforeOffset(last + rowLength, QAccessible::LineBoundary, &start, &end),
              wrapped.left(rowLength));
    EXPECT_TRUE(text->textBeforeOffset(3, QAccessible::LineBoundary, &start, &end).isEmpty());

    // The caret and the selection, both ways.
    view->select({1, 0}, {1, 7});
    EXPECT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 32);
    EXPECT_EQ(end, 39);
    EXPECT_EQ(text->cursorPosition(), 39);
    text->setSelection(0, 63, 67);
    EXPECT_EQ(view->selectedText(), "Done");
    text->setCursorPosition(3);
    EXPECT_FALSE(view->hasSelection());
    EXPECT_EQ(place(view->cursorPosition()), "0:3");
}

// The text window's hidden text browser is not in the tree: only the view it shows is.
TEST_F(LogViewTest, AScreenReaderSeesOnlyTheShownViewOfTheWindow) {
    TextWindowSimple window;
    window.setWindowTitle("Zandor Status");
    window.appendText("Zandor - PIT tag data processor");
    window.show();
    const auto texts = [&] {
        std::vector<QObject*> found;
        std::vector<QAccessibleInterface*> open = {QAccessible::queryAccessibleInterface(&window)};
        while (!open.empty()) {
            QAccessibleInterface* face = open.back();
            open.pop_back();
            if (face->textInterface())
                found.push_back(face->object());
            for (int i = 0; i < face->childCount(); ++i)
                if (QAccessibleInterface* child = face->child(i))
                    open.push_back(child);
        }
        return found;
    };
    std::vector<QObject*> shown = texts();
    EXPECT_NE(std::find(shown.begin(), shown.end(), window.logView()), shown.end());
    EXPECT_EQ(std::find(shown.begin(), shown.end(), window.browser()), shown.end());

    window.setText("Sites");
    shown = texts();
    EXPECT_EQ(std::find(shown.begin(), shown.end(), window.logView()), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), window.browser()), shown.end());
}
