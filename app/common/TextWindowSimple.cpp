/*
 * A text window shows one of two panes, never both: a rich or plain document in its text browser,
 * or a growing status log in its log view. appendText on an empty window switches to the log, and
 * setText and setSource switch back. showLog keeps the visibility, the log's contents and the
 * accessibility tree in step. Every live window is kept in a file-level list, so a change of the
 * shared search paths reaches each window that has not set its own. Printing, saving and clearing
 * ask through Prompts. Find keeps the paragraph and index of the last match and searches whichever
 * pane is shown.
 */
#include "app/common/TextWindowSimple.h"

#include "app/common/LogView.h"
#include "app/common/Prompts.h"
#include "app/common/WrappedRows.h"
#include "ui_TextWindowSimple.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
// The paths of windows without their own, and every window alive to hand them on to.
struct SharedPaths {
    // The last list given to setSharedSearchPaths; each new window starts with it.
    QStringList paths;
    // Filled by the constructor and emptied by the destructor, so it holds only live windows.
    std::vector<TextWindowSimple*> windows;
};

SharedPaths& shared() {
    static SharedPaths state;
    return state;
}

// The plain text as Latin-1, the program's file encoding, unless it holds characters
// beyond it.
QByteArray encodePlain(const QString& text) {
    // Checked first because toLatin1 turns characters above U+00FF into question marks; a text
    // holding any of them is written as UTF-8 instead.
    const bool latin1 =
        std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x100; });
    return latin1 ? text.toLatin1() : text.toUtf8();
}

// The plain text with each line longer than this broken into its rows at the page's width
// beforehand: a text document lays such a line out in a time that grows faster than its
// length. The rows hold every character, as the document would have wrapped them.
constexpr qsizetype longPrintLine = 4096;

// Walks the text line by line. Short lines are not copied one at a time; they wait until a long
// line is reached, and then everything since `done` is copied at once. If no line was long, the
// input is returned as it is. Example with lines of 10, 5000 and 20 characters: the first line and
// its break are copied when the second line is reached. The second line is replaced by its rows
// joined with breaks. After the loop, the tail from the second line's end is copied: its break and
// the 20 characters.
QString withLongLinesBroken(const QString& plain, const QFont& font, qreal width,
                            QPaintDevice* device) {
    QString broken;
    qsizetype done = 0; // what is copied into `broken` so far
    // `<=` lets an empty text, or one ending in a break, still visit its last, empty line; that
    // line is never long.
    for (qsizetype start = 0; start <= plain.size();) {
        qsizetype end = plain.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = plain.size();
        if (end - start > longPrintLine) {
            const QString line = plain.mid(start, end - start);
            const WrappedRows rows(line, font, width, device);
            broken += QStringView(plain).mid(done, start - done);
            // Breaks go only between rows. The line's own break is copied later with the text
            // after `done`, and it ends the last row.
            for (int row = 0; row < rows.count(); ++row) {
                if (row > 0)
                    broken += QLatin1Char('\n');
                broken += QStringView(line).mid(rows.start(row), rows.end(row) - rows.start(row));
            }
            done = end;
        }
        start = end + 1;
    }
    if (done == 0)
        return plain;
    broken += QStringView(plain).mid(done);
    return broken;
}
} // namespace

// The log view starts hidden, so the browser is the shown pane until text is appended to an empty
// window.
TextWindowSimple::TextWindowSimple(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QMainWindow(parent, flags), ui(std::make_unique<Ui::TextWindowSimple>()) {
    if (name)
        setObjectName(QString::fromLatin1(name));
    ui->setupUi(this);
    ui->textBrowser->setLineWrapMode(QTextEdit::WidgetWidth);
    ui->textBrowser->setSearchPaths(shared().paths);
    ui->logView->hide();
    shared().windows.push_back(this);

    connect(ui->printAction, &QAction::triggered, this, &TextWindowSimple::doPrintAction);
    connect(ui->clearAllAction, &QAction::triggered, this, &TextWindowSimple::doClearAllAction);
    connect(ui->saveAction, &QAction::triggered, this, &TextWindowSimple::doSaveAction);
    connect(ui->exitAction, &QAction::triggered, this, &QWidget::close);
    // Exit closes the window, whose closeEvent emits windowOpen(false), and then emits it once
    // more through doWindowClosing.
    connect(ui->exitAction, &QAction::triggered, this, &TextWindowSimple::doWindowClosing);
    connect(ui->findLineEdit, &QLineEdit::textChanged, this, &TextWindowSimple::doFindTextChanged);
    connect(ui->findNextButton, &QPushButton::clicked, this, &TextWindowSimple::doFindNextButton);
    connect(ui->findPrevButton, &QPushButton::clicked, this,
            &TextWindowSimple::doFindPreviousButton);
}

TextWindowSimple::~TextWindowSimple() {
    auto& windows = shared().windows;
    // Removes every entry for this window, so setSharedSearchPaths never reaches a destroyed one.
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

// Windows that called setSearchPaths keep their own paths; the list is still stored for windows
// made later.
void TextWindowSimple::setSharedSearchPaths(const QStringList& paths) {
    shared().paths = paths;
    for (TextWindowSimple* window : shared().windows)
        if (!window->ownSearchPaths)
            window->ui->textBrowser->setSearchPaths(paths);
}

QStringList TextWindowSimple::sharedSearchPaths() {
    return shared().paths;
}

// Once this is called, the window stops following the shared paths, even if it is given the same
// list.
void TextWindowSimple::setSearchPaths(const QStringList& paths) {
    ownSearchPaths = true;
    ui->textBrowser->setSearchPaths(paths);
}

QStringList TextWindowSimple::searchPaths() const {
    return ui->textBrowser->searchPaths();
}

QTextBrowser* TextWindowSimple::browser() const {
    return ui->textBrowser;
}

LogView* TextWindowSimple::logView() const {
    return ui->logView;
}

// A rich document comes back as HTML, so saving a rich window writes its markup.
QString TextWindowSimple::text() const {
    if (logShown)
        return ui->logView->toPlainText();
    return rich ? ui->textBrowser->toHtml() : ui->textBrowser->toPlainText();
}

// Switching back to the browser empties the log; the log keeps its lines only while it is shown.
void TextWindowSimple::showLog(bool show) {
    if (show == logShown)
        return;
    logShown = show;
    if (!show)
        ui->logView->clear();
    ui->logView->setVisible(show);
    ui->textBrowser->setVisible(!show);
    // The hidden one leaves the accessible tree (TextPaneAccessible): its children changed.
    if (QAccessible::isActive()) {
        QAccessibleEvent event(ui->widget, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&event);
    }
}

void TextWindowSimple::doPrintAction() {
    // The printer's resolution is that of the screen. With full page on, width() and height()
    // cover the whole sheet, so the margins below are the only ones.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setFullPage(true);
    // Read before the dialog runs. It supplies the browser's selection when only that is printed.
    const QTextCursor selection = ui->textBrowser->textCursor();
    PrintRequest request;
    request.printer = &printer;
    request.parent = this;
    // A few lines of a long status text can be printed alone.
    request.offerSelection = logShown ? ui->logView->hasSelection() : selection.hasSelection();
    if (!Prompts::current().print(request))
        return;
    // The selection range counts only if it was offered, whatever range the printer reports.
    const bool selectionOnly =
        printer.printRange() == QPrinter::Selection && request.offerSelection;

    // One inch on every side, in device pixels.
    const int marginX = printer.logicalDpiX();
    const int marginY = printer.logicalDpiY();
    const QRect area(marginX, marginY, printer.width() - 2 * marginX,
                     printer.height() - 2 * marginY);
    // A sheet no more than two inches wide or high leaves no area, so nothing is printed and no
    // message is shown.
    if (area.width() <= 0 || area.height() <= 0)
        return;

    // A plain text is laid out as preformatted text with its markup characters escaped;
    // a rich-text document is printed as it is shown.
    const QFont font = ui->textBrowser->font();
    std::unique_ptr<QTextDocument> document;
    if (rich && !logShown) {
        // A clone, so the shown document's page size and layout stay untouched. For a selection,
        // the clone is emptied and refilled with the selected fragment, which keeps its
        // formatting.
        document.reset(ui->textBrowser->document()->clone(ui->textBrowser));
        if (selectionOnly) {
            document->clear();
            QTextCursor(document.get()).insertFragment(QTextDocumentFragment(selection));
        }
    } else {
        // The whole text, the log's selection, or the browser's selection as plain text.
        const QString plain = !selectionOnly ? text()
                              : logShown     ? ui->logView->selectedText()
                                             : QTextDocumentFragment(selection).toPlainText();
        document = std::make_unique<QTextDocument>();
        document->setDefaultFont(font);
        // The width a row has inside the document's margins, so rows broken beforehand match the
        // document's own wrapping.
        const qreal width = area.width() - 2 * document->documentMargin();
        // Escaping stops characters such as < and & in the text from being read as markup.
        document->setHtml(
            "<pre>" + withLongLinesBroken(plain, font, width, &printer).toHtmlEscaped() + "</pre>");
        // Preformatted lines would run off the page's edge: they wrap, as on screen.
        QTextCursor all(document.get());
        all.select(QTextCursor::Document);
        QTextBlockFormat wrapping;
        wrapping.setNonBreakableLines(false);
        all.mergeBlockFormat(wrapping);
        QTextOption option = document->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document->setDefaultTextOption(option);
    }
    // Set for the rich branch too, so both kinds print in the browser's font. The page size makes
    // the document paginate to the inner area.
    document->setDefaultFont(font);
    document->setPageSize(QSizeF(area.width(), area.height()));

    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    painter.setFont(font);
    const int ascent = painter.fontMetrics().ascent();
    const qreal height = document->size().height();
    // Each page draws the next area-high band of the document. The painter is shifted so the
    // band's top lands at the top margin, and the clip keeps the other bands off the page.
    // Example: with an area 600 pixels high, page 1 shows heights 0 to 600 and page 2 shows 600 to
    // 1200. Printing stops after the page whose bottom reaches the document's height.
    for (int page = 1;; ++page) {
        const QRectF clip(0, (page - 1) * area.height(), area.width(), area.height());
        painter.save();
        painter.translate(area.left(), area.top() - clip.top());
        document->drawContents(&painter, clip);
        painter.restore();

        painter.setFont(font);
        const QString number = QString::number(page);
        // The page number sits right-aligned at the area's right edge. Its baseline is an ascent
        // plus five pixels below the area, inside the bottom margin.
        const int x = area.right() + 1 - painter.fontMetrics().horizontalAdvance(number);
        painter.drawText(x, area.bottom() + 1 + ascent + 5, number);
        // The loop always prints at least one page, even for an empty document.
        if (height <= page * area.height())
            break;
        printer.newPage();
    }
}

void TextWindowSimple::doSaveAction() {
    // A status text runs to hundreds of megabytes: the log view writes its lines itself, and
    // only the start of a text tells whether it may be rich text.
    const QString contents = logShown ? QString() : text();
    const bool richText = Qt::mightBeRichText(logShown ? ui->logView->leadingText(4096) : contents);
    const QString filter =
        QString(richText ? "Rich Text (*.rtf)" : "Text (*.txt)") + ";;All files (*.*)";
    // No caption or start folder is given; an empty name means the user cancelled.
    QString name = Prompts::saveFileName(this, QString(), QString(), filter);
    if (name.isEmpty())
        return;
    // A dot and three word characters count as an ending, letters of any script included.
    static const QRegularExpression ending(QStringLiteral("\\.\\w{3}$"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    // A name such as notes.log keeps its ending, while notes and notes.text get .txt or .rtf
    // appended.
    if (!ending.match(name).hasMatch())
        name += richText ? ".rtf" : ".txt";

    // QSaveFile replaces the target only when commit succeeds, so a failed write leaves any
    // existing file as it was. Text mode turns each line break into the platform's line ending.
    QSaveFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        if (!logShown)
            file.write(rich ? (contents + "\n").toUtf8() : encodePlain(contents + "\n"));
        else if (!ui->logView->write(file))
            file.cancelWriting();
        if (file.commit())
            return;
    }
    // Reached when the file cannot be opened or the commit fails; errorString gives the reason.
    Prompts::critical(this, "Zandor",
                      "Cannot write " + QFileInfo(name).absoluteFilePath() + ": " +
                          file.errorString());
}

void TextWindowSimple::doClearAllAction() {
    MessageRequest request;
    request.parent = this;
    request.icon = QMessageBox::Warning;
    request.title = "USER";
    request.text = "Clear all text?";
    request.buttons = QMessageBox::Yes | QMessageBox::No;
    // Only Yes clears; any other answer leaves the text.
    if (Prompts::current().message(request) == QMessageBox::Yes)
        clear();
}

void TextWindowSimple::doWindowClosing() {
    emit windowOpen(false);
}

void TextWindowSimple::setTextFormat(Qt::TextFormat textFormat) {
    format = textFormat;
}

// A null text is ignored, while an empty one is appended as an empty line. Text goes to the log
// when the log is already shown or the browser is empty. Only a browser that already holds text
// gets it as a new block, in a plain character format, so it does not take on the last block's
// formatting.
void TextWindowSimple::appendText(const QString& text) {
    if (text.isNull())
        return;
    if (logShown || ui->textBrowser->document()->isEmpty()) {
        showLog(true);
        ui->logView->appendText(text);
        return;
    }
    QScrollBar* bar = ui->textBrowser->verticalScrollBar();
    // The view follows the end only if it was already at the bottom, so a reader who scrolled up
    // stays put.
    const bool atBottom = bar->value() == bar->maximum();
    QTextCursor cursor(ui->textBrowser->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(text, QTextCharFormat());
    if (atBottom)
        bar->setValue(bar->maximum());
}

// A null text leaves the window unchanged. AutoText guesses from the text with
// Qt::mightBeRichText. Markdown is set directly and counts as rich, so text() then returns the
// browser's HTML.
void TextWindowSimple::setText(const QString& text) {
    if (text.isNull())
        return;
    showLog(false);
    switch (format) {
    case Qt::RichText:
        rich = true;
        break;
    case Qt::AutoText:
        rich = Qt::mightBeRichText(text);
        break;
    case Qt::MarkdownText:
        rich = true;
        ui->textBrowser->setMarkdown(text);
        return;
    case Qt::PlainText:
        rich = false;
        break;
    }
    if (rich)
        ui->textBrowser->setHtml(text);
    else
        ui->textBrowser->setPlainText(text);
}

// Both panes are emptied, but whichever one was shown stays shown. rich is reset, so text()
// returns plain text until new content is set.
void TextWindowSimple::clear() {
    ui->logView->clear();
    ui->textBrowser->clear();
    rich = false;
}

// The browser and the log view take this font through Qt's font propagation, unless they set their
// own.
void TextWindowSimple::setFont(const QFont& font) {
    QMainWindow::setFont(font);
}

void TextWindowSimple::setSource(const QString& name) {
    showLog(false);
    ui->textBrowser->setSource(QUrl(name));
    // A data file is shown as plain text by TextSourceBrowser, so only other sources count as
    // rich.
    rich = !TextSourceBrowser::isDataFile(QUrl(name).path());
}

// Searches from the stored paragraph and index and, on success, stores the new match's place
// there. The find box turns pale red on a miss and white otherwise.
bool TextWindowSimple::findText(bool forward) {
    QPalette palette = ui->findLineEdit->palette();
    if (findString.isEmpty()) {
        // Nothing to look for is not a miss.
        palette.setColor(QPalette::Base, QColor(255, 255, 255));
        ui->findLineEdit->setPalette(palette);
        return false;
    }
    bool found = false;
    if (logShown) {
        LogView::Position match;
        found = ui->logView->find(findString, {findParagraph, findIndex}, !forward, &match);
        if (found) {
            // The match covers the search text's length on the same line.
            ui->logView->select(match, {match.line, match.index + int(findString.size())});
            findParagraph = match.line;
            findIndex = match.index;
        }
    } else {
        QTextDocument* document = ui->textBrowser->document();
        const QTextBlock block = document->findBlockByNumber(findParagraph);
        // A paragraph beyond the document, as after the text was replaced, starts the search at
        // the document's end. Otherwise the index is clamped into the paragraph, which also
        // absorbs the negative indexes left by doFindTextChanged. Example: paragraph 2 at position
        // 40 with length 10 and findIndex 25 starts at 40 + 9 = 49.
        int from = document->characterCount() - 1;
        if (block.isValid())
            from = block.position() + std::clamp(findIndex, 0, block.length() - 1);
        QTextDocument::FindFlags flags;
        if (!forward)
            flags |= QTextDocument::FindBackward;
        const QTextCursor match = document->find(findString, from, flags);
        found = !match.isNull();
        if (found) {
            ui->textBrowser->setTextCursor(match);
            ui->textBrowser->ensureCursorVisible();
            const QTextBlock matchBlock = document->findBlock(match.selectionStart());
            findParagraph = matchBlock.blockNumber();
            findIndex = match.selectionStart() - matchBlock.position();
        }
    }
    palette.setColor(QPalette::Base, found ? QColor(255, 255, 255) : QColor(255, 0, 0, 50));
    ui->findLineEdit->setPalette(palette);
    return found;
}

void TextWindowSimple::doFindTextChanged(const QString& text) {
    // Moving back by the new length finds a longer word again where the shorter one began.
    findIndex -= static_cast<int>(text.length());
    findString = text;
    // Forward first, then backward, so typing keeps the nearest match selected.
    if (!findText(true))
        findText(false);
}

void TextWindowSimple::doFindNextButton() {
    const int paragraph = findParagraph;
    const int index = findIndex;
    findText(true);
    if (paragraph == findParagraph && index == findIndex) {
        // Found the current match again, or nothing: step over it.
        findIndex += static_cast<int>(findString.length());
        // With nothing further ahead, the backward search moves the selection to an earlier match.
        if (!findText(true))
            findText(false);
    }
}

void TextWindowSimple::doFindPreviousButton() {
    // With no earlier match, the search runs forward instead.
    if (!findText(false))
        findText(true);
}

void TextWindowSimple::keyPressEvent(QKeyEvent* event) {
    // Only Ctrl+F is taken, moving focus to the find box; every other key is ignored and left to
    // Qt's usual propagation.
    if (event->key() == Qt::Key_F && event->modifiers() == Qt::ControlModifier)
        ui->findLineEdit->setFocus(Qt::OtherFocusReason);
    else
        event->ignore();
}

void TextWindowSimple::closeEvent(QCloseEvent* event) {
    // Reports the window closed on every close event, whichever way the close was asked for.
    emit windowOpen(false);
    QMainWindow::closeEvent(event);
}
