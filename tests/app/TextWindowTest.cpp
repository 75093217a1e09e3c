// The text window: find, save names, printing, appending, clearing, closing and the
// search paths of its documents, driven through its widgets.
#include "common/AppTest.h"

#include "app/common/LogView.h"
#include "app/common/TextWindowSimple.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {
// The find field's base colour after a hit and after a miss. The tests compare whole QColor
// values, so the miss colour's alpha of 50 must match as well as its red.
const QColor foundColour(255, 255, 255);
const QColor missedColour(255, 0, 0, 50);
} // namespace

// Each test gets a fresh window, not shown until the test shows it; tests that need a clean start
// within one run replace it with a new one.
class TextWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        window = std::make_unique<TextWindowSimple>();
    }
    void TearDown() override {
        // The window goes first, then the shared search paths are emptied: they are static state,
        // and a window made by a later test would otherwise start with the paths set in
        // SourcesFollowSharedPathsUnlessTheWindowHasItsOwn.
        window.reset();
        TextWindowSimple::setSharedSearchPaths({});
        AppTest::TearDown();
    }

    // Looks a child up by object name; a missing one records a non-fatal failure that names it and
    // hands back what findChild returned.
    template <class T> T* child(const char* name) const {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QTextBrowser* browser() const { return child<QTextBrowser>("textBrowser"); }
    QLineEdit* findField() const { return child<QLineEdit>("findLineEdit"); }
    // The find field shows a hit or a miss through its palette's Base role, so that role is what
    // the find tests read.
    QColor fieldColour() const { return findField()->palette().color(QPalette::Base); }
    QAction* action(const char* name) const { return child<QAction>(name); }

    // The text of a PDF, pages separated by form feeds.
    static QString pdfText(const QString& path) {
        // pdftotext with -layout writes to stdout (the "-" argument), with pages separated by form
        // feeds. If it does not finish within 30 seconds or exits nonzero, a failure is added and
        // an empty string returned, so the caller's checks on the text fail as well.
        QProcess process;
        process.start("pdftotext", {"-layout", path, "-"});
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            ADD_FAILURE() << "pdftotext failed (package poppler-utils) on " << path.toStdString();
            return QString();
        }
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    std::unique_ptr<TextWindowSimple> window;
};

struct FindCase {
    const char* name; // of the test case
    const char* text;
    const char* typed;   // typed letter by letter into the find field
    const char* presses; // N: Next, P: Previous
    int selectionStart;  // -1: nothing selected
    int paragraph;       // of the selection
    bool found;          // field colour white, else red
};

class TextWindowFindTest : public TextWindowTest, public ::testing::WithParamInterface<FindCase> {};

// The same search in a text set into the browser and in appended lines in the log view.
TEST_P(TextWindowFindTest, SelectsTheMatchAndColoursTheField) {
    const FindCase& c = GetParam();
    // Each case runs twice: once with the text set into the browser and once appended to the log
    // view. The window is made anew each time, so the second run keeps neither the text nor the
    // find state of the first.
    for (bool appended : {false, true}) {
        SCOPED_TRACE(appended ? "appended" : "set");
        window = std::make_unique<TextWindowSimple>();
        if (appended)
            window->appendText(QString::fromLatin1(c.text));
        else
            window->setText(QString::fromLatin1(c.text));
        window->show();
        // Typing letter by letter runs the search after every key. The TypedOn cases depend on
        // this, because each longer prefix is searched from where the shorter one matched.
        QTest::keyClicks(findField(), QString::fromLatin1(c.typed));
        // Each character of presses is one click: 'N' clicks Next, and any other character clicks
        // Previous.
        for (const char* p = c.presses; *p; ++p)
            QTest::mouseClick(child<QPushButton>(*p == 'N' ? "findNextButton" : "findPrevButton"),
                              Qt::LeftButton);
        if (appended) {
            const LogView* log = child<LogView>("logView");
            if (c.selectionStart < 0) {
                EXPECT_FALSE(log->hasSelection());
            } else {
                // The match's place in its line, from its place in the whole text.
                const QString text = QString::fromLatin1(c.text);
                // Turns the whole-text offset into an index in the line. For NextLine, the line
                // number 1 gives lineStart = indexOf('\n', 0) + 1 = 4, so offset 8 becomes index
                // 4, the "one" in "two one".
                int lineStart = 0;
                for (int line = 0; line < c.paragraph; ++line)
                    lineStart = text.indexOf('\n', lineStart) + 1;
                EXPECT_EQ(log->selectionStart().line, c.paragraph);
                EXPECT_EQ(log->selectionStart().index, c.selectionStart - lineStart);
                // Both sides are lowercased because the search ignores case; AnyCase, for example,
                // finds "ALPHA" at offset 11 for "alpha".
                EXPECT_EQ(log->selectedText().toLower(), QString::fromLatin1(c.typed).toLower());
            }
        } else {
            const QTextCursor cursor = browser()->textCursor();
            if (c.selectionStart < 0) {
                EXPECT_FALSE(cursor.hasSelection());
            } else {
                // In the browser, the cursor's selectionStart is already an offset in the whole
                // document, and the line is given by the block number.
                EXPECT_EQ(cursor.selectionStart(), c.selectionStart);
                EXPECT_EQ(cursor.selectedText().toLower(), QString::fromLatin1(c.typed).toLower());
                EXPECT_EQ(cursor.block().blockNumber(), c.paragraph);
            }
        }
        EXPECT_EQ(fieldColour(), c.found ? foundColour : missedColour);
    }
}

// The name generator uses each case's name field, which is made of letters only, so the names are
// valid test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWindowFindTest,
    ::testing::Values(FindCase{"Typed", "abc abc abc", "abc", "", 0, 0, true},
                      FindCase{"Next", "abc abc abc", "abc", "N", 4, 0, true},
                      FindCase{"NextTwice", "abc abc abc", "abc", "NN", 8, 0, true},
                      // Next on the last match stays there.
                      FindCase{"NextPastTheLast", "abc abc abc", "abc", "NNN", 8, 0, true},
                      FindCase{"NextTwicePrevious", "abc abc abc", "abc", "NNP", 4, 0, true},
                      // Previous on the first match stays there.
                      FindCase{"PreviousBeforeTheFirst", "abc abc abc", "abc", "P", 0, 0, true},
                      FindCase{"AnyCase", "Alpha beta ALPHA", "alpha", "N", 11, 0, true},
                      FindCase{"NextLine", "one\ntwo one\nthree", "one", "N", 8, 1, true},
                      FindCase{"BackToTheFirstLine", "one\ntwo one\nthree", "one", "NP", 0, 0,
                               true},
                      // Typing on refines the word where it began, or moves to a longer word
                      // that begins between.
                      FindCase{"TypedOnToALongerWord", "ab abc", "abc", "", 3, 0, true},
                      FindCase{"TypedOnPastTwoWords", "a ab abc", "abc", "", 5, 0, true},
                      FindCase{"TypedOnToAnotherWord", "abc abd", "abd", "", 4, 0, true},
                      FindCase{"Missed", "abc abc", "xyz", "", -1, 0, false},
                      FindCase{"MissedNextPrevious", "abc abc", "xyz", "NP", -1, 0, false},
                      FindCase{"EmptyText", "", "a", "N", -1, 0, false}),
    [](const ::testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// "needlex" misses and turns the field red. Backspace leaves "needle", which matches at 0, so the
// field turns white again and the word is selected.
TEST_F(TextWindowTest, FindMissThenHitTurnsTheFieldBackWhite) {
    window->setText("needle in a haystack");
    QTest::keyClicks(findField(), "needlex");
    EXPECT_EQ(fieldColour(), missedColour);
    QTest::keyClick(findField(), Qt::Key_Backspace);
    EXPECT_EQ(fieldColour(), foundColour);
    EXPECT_EQ(browser()->textCursor().selectedText(), "needle");
    // An emptied field is not a miss.
    findField()->clear();
    EXPECT_EQ(fieldColour(), foundColour);
}

TEST_F(TextWindowTest, CtrlFFocusesTheFindFieldCtrlShiftFDoesNot) {
    // The window must be active before focus can be checked. Only plain Ctrl+F moves the focus;
    // Ctrl+Shift+F and Ctrl+Alt+F leave it in the browser.
    window->setText("some text");
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    browser()->setFocus();
    ASSERT_TRUE(waitFor([&] { return browser()->hasFocus(); }));

    QTest::keyClick(browser(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(browser()->hasFocus());
    QTest::keyClick(browser(), Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(browser()->hasFocus());
    QTest::keyClick(browser(), Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(findField()->hasFocus());
}

// typed is the name the file prompt answers with. written is the file expected in the work folder.
struct SaveCase {
    bool rich;
    const char* typed;
    const char* written;
};

class TextWindowSaveTest : public TextWindowTest, public ::testing::WithParamInterface<SaveCase> {};

// The cases keep an ending of exactly three word characters after the last dot of the file name
// (log, a_1, 123, htm). Any other ending, or none, gets .txt or .rtf appended: "status.ab" becomes
// "status.ab.txt".
TEST_P(TextWindowSaveTest, NamesTheFileByItsEnding) {
    const SaveCase& c = GetParam();
    // The folder's own dot must not count as an ending, so "dir.x/status" still gets .txt.
    QDir().mkpath(workPath("dir.x"));
    if (c.rich) {
        window->setTextFormat(Qt::RichText);
        window->setText("<b>Run</b> &amp; more");
    } else {
        window->setText("Run < 1 & done");
    }
    prompts.answerFile(workPath(QString::fromUtf8(c.typed)));
    action("saveAction")->trigger();

    ASSERT_EQ(prompts.seen().size(), 1u);
    EXPECT_EQ(prompts.last().file.kind, FileRequest::Save);
    EXPECT_EQ(prompts.last().file.filter,
              c.rich ? "Rich Text (*.rtf);;All files (*.*)" : "Text (*.txt);;All files (*.*)");
    QFile file(workPath(QString::fromUtf8(c.written)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.written;
    const QByteArray bytes = file.readAll();
    if (c.rich) {
        // The bold word's closing tag is accepted in either of two markup forms, so only its
        // presence around "Run" is checked.
        EXPECT_TRUE(bytes.contains("Run</span>") || bytes.contains("Run</b>")) << bytes.data();
    } else {
        // Plain text is written exactly as shown, markup characters included, with a newline after
        // the last line.
        EXPECT_EQ(bytes, "Run < 1 & done\n");
    }
    // Nothing written beside it.
    EXPECT_EQ(QDir(workDir).entryList(QDir::Files).size(),
              QString(c.written).contains('/') ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TextWindowSaveTest,
    ::testing::Values(
        SaveCase{false, "status", "status.txt"}, SaveCase{false, "status.log", "status.log"},
        SaveCase{false, "status.csv", "status.csv"}, SaveCase{false, "status.a_1", "status.a_1"},
        SaveCase{false, "status.123", "status.123"},
        SaveCase{false, "status.text", "status.text.txt"},
        SaveCase{false, "status.ab", "status.ab.txt"}, SaveCase{false, "status.", "status..txt"},
        // Letters beyond ASCII are word characters.
        SaveCase{false, "status.\xc3\xa4\xc3\xb6\xc3\xbc", "status.\xc3\xa4\xc3\xb6\xc3\xbc"},
        SaveCase{false, "dir.x/status", "dir.x/status.txt"}, SaveCase{true, "page", "page.rtf"},
        SaveCase{true, "page.htm", "page.htm"}, SaveCase{true, "page.html", "page.html.rtf"}),
    // The kind of text and the name typed, with an underscore for every other character.
    [](const ::testing::TestParamInfo<SaveCase>& info) {
        // "status.a_1" in plain text, for example, becomes "Plain_status_a_1". Each byte beyond
        // ASCII also becomes an underscore.
        std::string name = info.param.rich ? "Rich_" : "Plain_";
        for (const char* c = info.param.typed; *c; ++c) {
            const bool letter = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z');
            name += letter || (*c >= '0' && *c <= '9') ? *c : '_';
        }
        return name;
    });

// An empty answer stands for a cancelled file dialog.
TEST_F(TextWindowTest, CancelledSaveWritesNothing) {
    window->setText("x");
    prompts.answerFile("");
    action("saveAction")->trigger();
    EXPECT_TRUE(QDir(workDir).entryList(QDir::Files).isEmpty());
}

TEST_F(TextWindowTest, SaveIntoAMissingFolderIsReported) {
    // The "gone" folder is never made, so the write fails. The queued Ok answers the error box,
    // which must name the path and show a critical icon.
    window->setText("x");
    prompts.answerFile(workPath("gone/status.txt"));
    prompts.answerMessage(QMessageBox::Ok);
    action("saveAction")->trigger();
    ASSERT_EQ(prompts.messageTexts().size(), 1);
    EXPECT_TRUE(prompts.messageTexts()[0].startsWith("Cannot write " + workPath("gone/status.txt")))
        << prompts.messageTexts()[0].toStdString();
    EXPECT_EQ(prompts.last().message.icon, QMessageBox::Critical);
}

TEST_F(TextWindowTest, PrintsEveryPageNumberedAndKeepsMarkupCharacters) {
    QStringList lines;
    // Row numbers are zero-padded to three digits, so no row is a prefix of another ("row 001 ..."
    // against "row 010 ..."). This is what lets the count of 1 and the in-order search below hold.
    for (int i = 1; i <= 70; ++i)
        lines << QString("row %1 <b>a & b</b>").arg(i, 3, 10, QChar('0'));
    window->setText(lines.join('\n'));
    const QString pdf = workPath("status.pdf");
    prompts.answerPrint(pdf);
    action("printAction")->trigger();

    const QStringList pages = pdfText(pdf).split('\f', Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2) << pdfText(pdf).toStdString();
    for (int p = 0; p < 2; ++p) {
        QStringList pageLines = pages[p].split('\n', Qt::SkipEmptyParts);
        // With -layout, a page can end in blank lines, so they are dropped before its last line is
        // read as the page number.
        while (!pageLines.isEmpty() && pageLines.last().trimmed().isEmpty())
            pageLines.removeLast();
        ASSERT_FALSE(pageLines.isEmpty());
        EXPECT_EQ(pageLines.last().trimmed(), QString::number(p + 1));
    }
    // Every row once, in order, its markup characters printed as they are.
    const QString all = pages.join('\n');
    int from = 0;
    for (const QString& line : lines) {
        // from moves forward to each row's place, so each row must come after the one before it.
        const int at = all.indexOf(line, from);
        EXPECT_GE(at, 0) << line.toStdString();
        EXPECT_EQ(all.count(line), 1) << line.toStdString();
        if (at >= 0)
            from = at;
    }
}

TEST_F(TextWindowTest, PrintsARichTextDocumentAsShown) {
    window->setTextFormat(Qt::RichText);
    // Rich text is printed as rendered: the entity becomes "&" and no tag appears.
    window->setText("<p><b>Bold</b> &amp; plain</p>");
    const QString pdf = workPath("page.pdf");
    prompts.answerPrint(pdf);
    action("printAction")->trigger();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains("Bold & plain")) << text.toStdString();
    EXPECT_FALSE(text.contains("<b>")) << text.toStdString();
}

TEST_F(TextWindowTest, CancelledPrintWritesNothing) {
    window->setText("x");
    // A rejected print dialog must leave the work folder empty.
    prompts.rejectPrint();
    action("printAction")->trigger();
    EXPECT_TRUE(QDir(workDir).entryList(QDir::Files).isEmpty());
}

// Lines selected in a long status text are printed alone; without a selection the dialog
// offers none and the whole text is printed.
TEST_F(TextWindowTest, PrintsTheSelectedLinesAlone) {
    for (int i = 1; i <= 3000; ++i)
        window->appendText(QString("Warning: line %1 <b>x</b>").arg(i));
    LogView* log = child<LogView>("logView");
    log->select({1499, 0}, {1501, 5});
    const QString pdf = workPath("selection.pdf");
    // The second argument answers the print dialog with the selection, which the dialog offered
    // only because one existed.
    prompts.answerPrint(pdf, true);
    action("printAction")->trigger();
    EXPECT_TRUE(prompts.last().printOfferedSelection);
    const QString printed = pdfText(pdf);
    QStringList lines;
    for (const QString& line : printed.split('\n'))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    EXPECT_EQ(lines, QStringList({"Warning: line 1500 <b>x</b>", "Warning: line 1501 <b>x</b>",
                                  "Warni", "1"}))
        << printed.toStdString();

    // The selection is emptied first. setText then moves the window to the browser, whose text has
    // no selection, so the dialog offers none.
    log->select({0, 0}, {0, 0});
    window->setText("short");
    prompts.answerPrint(workPath("all.pdf"));
    action("printAction")->trigger();
    EXPECT_FALSE(prompts.last().printOfferedSelection);
    EXPECT_TRUE(pdfText(workPath("all.pdf")).contains("short"));
}

// Lines longer than the page wraps onto the next rows, every character printed: a site code
// without a blank, and one longer than a text document lays out quickly in one piece.
TEST_F(TextWindowTest, PrintsLongLinesWhole) {
    // Two lines without a blank (300 and 5000 characters long) have to wrap anywhere, and each
    // path is tried: appended to the log view and set into the browser.
    const QStringList lines = {"Warning: unknown release site " + QString(300, 'K') + "END",
                               "Warning: unknown release site " + QString(5000, 'Q') + "END",
                               "Done"};
    for (bool appended : {true, false}) {
        SCOPED_TRACE(appended ? "appended" : "set");
        window = std::make_unique<TextWindowSimple>();
        if (appended)
            window->appendText(lines.join('\n'));
        else
            window->setText(lines.join('\n'));
        const QString pdf = workPath(appended ? "appended.pdf" : "set.pdf");
        prompts.answerPrint(pdf);
        action("printAction")->trigger();
        // The printed rows joined again, without the page numbers and blanks.
        QString printed;
        // Rows are split at line breaks and form feeds. Rows of digits only (the page numbers) are
        // dropped, and blanks are removed on both sides, so a line matches wherever it was
        // wrapped.
        for (const QString& row : pdfText(pdf).split(QRegularExpression("[\n\f]"))) {
            const QString trimmed = row.trimmed();
            if (!trimmed.isEmpty() && !QRegularExpression("^\\d+$").match(trimmed).hasMatch())
                printed += QString(trimmed).remove(' ');
        }
        for (const QString& line : lines)
            EXPECT_TRUE(printed.contains(QString(line).remove(' '))) << line.left(40).toStdString();
    }
}

// The appended lines are saved as the program's files are written: Latin-1 while every
// character fits, else UTF-8.
TEST_F(TextWindowTest, SavesTheAppendedLines) {
    struct Case {
        QString appended;
        QByteArray written;
    };
    // Case 1 is all ASCII. Case 2 has only characters Latin-1 holds, so it is written as single
    // bytes. In case 3, one character is beyond Latin-1, so the whole file is UTF-8, including the
    // character that Latin-1 could have held.
    const Case cases[] = {
        {"Processing group \"R1\"...\nWarning: one", "Processing group \"R1\"...\nWarning: one\n"},
        {QString::fromUtf8("Caf\xc3\xa9 \"\xc3\xa9t\xc3\xa9\""), "Caf\xe9 \"\xe9t\xe9\"\n"},
        {QString::fromUtf8("Caf\xc3\xa9\n\xe2\x82\xac 5"), "Caf\xc3\xa9\n\xe2\x82\xac 5\n"},
    };
    int number = 0;
    for (const Case& c : cases) {
        // Each case uses a new window, so the encoding depends on that case's text only. The names
        // have no ending, so ".txt" is added.
        window = std::make_unique<TextWindowSimple>();
        window->appendText("Zandor");
        window->appendText(c.appended);
        const QString name = workPath(QString("status%1").arg(++number));
        prompts.answerFile(name);
        action("saveAction")->trigger();
        EXPECT_EQ(prompts.last().file.filter, "Text (*.txt);;All files (*.*)");
        QFile file(name + ".txt");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << number;
        EXPECT_EQ(file.readAll(), "Zandor\n" + c.written) << number;
    }
}

// The log view's search finds what a text document's search finds from the same place, in
// both directions: in lines of ASCII, which it searches a block of its text at a time, in
// lines beyond ASCII, and across the border of two blocks (4 MB of text each).
TEST_F(TextWindowTest, TheLogViewFindsWhatATextDocumentFinds) {
    QStringList lines;
    // Every line is padded to 99 characters, so each takes 100 with its break. Lines after 43000
    // that are multiples of 7 get a word beyond ASCII.
    for (int i = 0; i < 45000; ++i) {
        QString line = QString("Warning: row %1 at UKJ, coil %2").arg(i).arg(i % 97);
        if (i > 43000 && i % 7 == 0)
            line += QString::fromUtf8(" Caf\xc3\xa9");
        lines << line.leftJustified(99, '.');
    }
    LogView log;
    // In batches, as the window gets them.
    for (int i = 0; i < lines.size(); i += 5000)
        log.appendText(lines.mid(i, 5000).join('\n'));
    ASSERT_EQ(log.lineCount(), lines.size());
    QTextDocument document;
    document.setPlainText(lines.join('\n'));

    // "ROW 4152" needs case folding. "..W" could match only across a line break, so both searches
    // must miss it. "w" matches almost everywhere.
    const QStringList needles = {"ROW 4152",  "coil 96.", "..W", QString::fromUtf8("caf\xc3\xa9"),
                                 "none here", "w"};
    // The places include the first and last lines, the end of a line (index 99), a line past the
    // end (70000), a negative line and a negative index.
    const std::vector<LogView::Position> places = {
        {0, 0},      {0, 5},     {12, 99},    {41000, 3},  {41526, 0}, {41527, 0}, {41527, 40},
        {41528, 98}, {43001, 0}, {43008, 50}, {44999, 99}, {70000, 0}, {-1, 0},    {3, -4}};
    for (const QString& needle : needles) {
        for (const LogView::Position& from : places) {
            for (bool backward : {false, true}) {
                SCOPED_TRACE(needle.toStdString() + " from " + std::to_string(from.line) + ":" +
                             std::to_string(from.index) + (backward ? " backward" : ""));
                const QTextBlock block = document.findBlockByNumber(from.line);
                int position = document.characterCount() - 1;
                if (block.isValid())
                    position = block.position() + std::clamp(from.index, 0, block.length() - 1);
                const QTextCursor expected = document.find(needle, position,
                                                           backward ? QTextDocument::FindBackward
                                                                    : QTextDocument::FindFlags());
                LogView::Position match;
                const bool found = log.find(needle, from, backward, &match);
                // A fatal assert, so match is never read after a mismatch in found.
                ASSERT_EQ(found, !expected.isNull());
                if (found) {
                    // The document's match is turned back into a line and an index through the
                    // block that holds it.
                    const QTextBlock at = document.findBlock(expected.selectionStart());
                    EXPECT_EQ(match.line, at.blockNumber());
                    EXPECT_EQ(match.index, expected.selectionStart() - at.position());
                }
            }
        }
    }
}

// The log view follows the end while it shows the end, scrolls and moves its caret by keys,
// selects with the mouse, copies and selects all; Ctrl+F still goes to the find field.
TEST_F(TextWindowTest, TheLogViewScrollsSelectsAndCopies) {
    window->resize(600, 480);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    for (int i = 0; i < 1000; ++i)
        window->appendText(QString("line %1").arg(i));
    LogView* log = child<LogView>("logView");
    ASSERT_TRUE(log->isVisible());
    QScrollBar* bar = log->verticalScrollBar();
    // One scroll step per row: 1000 one-row lines, less the rows a page shows, give a maximum
    // between 900 and 1000. At the maximum the view follows the end, so appending keeps it there.
    EXPECT_GT(bar->maximum(), 900);
    EXPECT_LT(bar->maximum(), 1000);
    EXPECT_EQ(bar->value(), bar->maximum());
    window->appendText("line 1000");
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolled away from the end, the view stays where the user left it. The caret moves
    // with the keys; the view follows it when it leaves the screen.
    log->setFocus();
    QTest::keyClick(log, Qt::Key_Home, Qt::ControlModifier);
    // Once it has left the end, appending a line does not move the view. Page Down moves it by
    // exactly one page step.
    EXPECT_EQ(bar->value(), 0);
    window->appendText("line 1001");
    EXPECT_EQ(bar->value(), 0);
    QTest::keyClick(log, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bar->pageStep());
    // The caret is still on screen after moving down one line, so the view stays. The caret is at
    // line pageStep + 1 because Page Down put it at line pageStep.
    QTest::keyClick(log, Qt::Key_Down);
    EXPECT_EQ(bar->value(), bar->pageStep());
    EXPECT_EQ(log->cursorPosition().line, bar->pageStep() + 1);
    QTest::keyClick(log, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(bar->value(), bar->maximum());
    QTest::keyClick(log, Qt::Key_Home, Qt::ControlModifier);

    // From the start of the first line to after "line" on the second.
    const QFontMetrics metrics(log->font());
    const int row = metrics.lineSpacing();
    // x = 2 lies left of the text, which begins 4 pixels in, so it maps to index 0. The y values
    // are the middles of the first and second rows.
    const QPoint from(2, 4 + row / 2);
    const QPoint to(4 + metrics.horizontalAdvance("line"), 4 + row + row / 2);
    QTest::mousePress(log->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(log->viewport(), to);
    QTest::mouseRelease(log->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(log->selectedText(), "line 0\nline");
    // Ctrl+C copies the selection, and Ctrl+A selects the window's whole text.
    QTest::keyClick(log, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "line 0\nline");
    QTest::keyClick(log, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(log->selectedText(), window->text());

    QTest::keyClick(log, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(findField()->hasFocus());
}

TEST_F(TextWindowTest, AppendsPlainParagraphs) {
    LogView* log = child<LogView>("logView");
    // A null string is ignored: the log stays empty and hidden. An empty string "" is kept as an
    // empty first line.
    window->appendText(QString());
    EXPECT_TRUE(log->isEmpty());
    EXPECT_FALSE(window->isLogShown());
    window->appendText("");
    window->appendText("Processing group \"<b>R1</b>\"...");
    // The second null string adds no line either. The text has five lines: the empty one,
    // "Processing...", the two warnings split at their break, and "Done". Markup stays as plain
    // characters.
    window->appendText(QString());
    // A text of several lines is as many paragraphs.
    window->appendText("Warning: one\nWarning: two");
    window->appendText("Done");
    EXPECT_TRUE(window->isLogShown());
    EXPECT_EQ(window->text(),
              "\nProcessing group \"<b>R1</b>\"...\nWarning: one\nWarning: two\nDone");
    EXPECT_EQ(log->lineCount(), 5);
    EXPECT_TRUE(browser()->document()->isEmpty());

    // A null text leaves the log untouched. A real text moves the window to the browser, empties
    // the log, and shows its markup characters as they are.
    window->setText(QString());
    EXPECT_EQ(log->lineCount(), 5);
    window->setText("new <i>text</i>");
    EXPECT_FALSE(window->isLogShown());
    EXPECT_TRUE(log->isEmpty());
    EXPECT_EQ(browser()->toPlainText(), "new <i>text</i>");
    // A text of the browser is continued there.
    window->appendText("more");
    EXPECT_FALSE(window->isLogShown());
    EXPECT_EQ(browser()->toPlainText(), "new <i>text</i>\nmore");
}

TEST_F(TextWindowTest, ClearAllAsksFirst) {
    window->setText("keep me");
    // The queued No keeps the text. The box's title, text, icon and buttons are recorded by the
    // scripted prompts.
    prompts.answerMessage(QMessageBox::No);
    action("clearAllAction")->trigger();
    EXPECT_EQ(browser()->toPlainText(), "keep me");
    const MessageRequest& box = prompts.last().message;
    EXPECT_EQ(box.title, "USER");
    EXPECT_EQ(box.text, "Clear all text?");
    EXPECT_EQ(box.icon, QMessageBox::Warning);
    EXPECT_EQ(box.buttons, QMessageBox::Yes | QMessageBox::No);

    prompts.answerMessage(QMessageBox::Yes);
    action("clearAllAction")->trigger();
    EXPECT_TRUE(browser()->document()->isEmpty());
}

TEST_F(TextWindowTest, ClosingHidesAndKeepsTheText) {
    window->setText("Done");
    window->show();
    QSignalSpy open(window.get(), &TextWindowSimple::windowOpen);
    // Exit only hides the window. windowOpen is emitted with false as its first argument, and the
    // text is still there when the window is shown again.
    action("exitAction")->trigger();
    EXPECT_FALSE(window->isVisible());
    ASSERT_GE(open.count(), 1);
    EXPECT_FALSE(open.first().first().toBool());
    window->show();
    EXPECT_EQ(browser()->toPlainText(), "Done");
}

TEST_F(TextWindowTest, SourcesFollowSharedPathsUnlessTheWindowHasItsOwn) {
    writeFile("doc/index.html", "<html><body><h1>Manual</h1></body></html>");
    writeFile("data/run1.tag", "3D9.1BF1 <b>x</b> & \xe9\n");
    writeFile("output/run1.html", "<p>out</p>");

    TextWindowSimple manual;
    manual.setSearchPaths({workPath("doc")});
    // The fixture's window was made before the shared paths were set, yet it reports them, just as
    // the later window does. Only manual, with paths of its own, keeps those.
    TextWindowSimple::setSharedSearchPaths({workPath("output"), workPath("data")});
    TextWindowSimple later;
    EXPECT_EQ(manual.searchPaths(), QStringList({workPath("doc")}));
    EXPECT_EQ(window->searchPaths(), QStringList({workPath("output"), workPath("data")}));
    EXPECT_EQ(later.searchPaths(), window->searchPaths());

    // index.html is found in manual's own folder and is rendered, so only its heading text
    // remains.
    manual.setSource("index.html");
    EXPECT_EQ(manual.browser()->toPlainText(), "Manual");

    // A data file is shown as its bytes, never as markup.
    window->setSource("run1.tag");
    EXPECT_EQ(browser()->toPlainText(), QString::fromLatin1("3D9.1BF1 <b>x</b> & \xe9\n"));
    later.setSource("run1.html");
    EXPECT_EQ(later.browser()->toPlainText(), "out");
    // Back to an HTML page after a data file.
    window->setSource("run1.html");
    EXPECT_EQ(browser()->toPlainText(), "out");
    // A page after a data file is rendered as HTML again, even after switching back and forth.
    window->setSource("run1.tag");
    window->setSource("run1.html");
    EXPECT_EQ(browser()->toPlainText(), "out");
}
