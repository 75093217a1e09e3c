/*
 * Records every prompt a window makes and answers it from a first-in, first-out queue that the
 * test fills with the answer* methods before the window runs. Each Prompts override first appends
 * a Seen record of the request, then calls take to pop the front answer and check that its kind
 * matches the prompt. A missing or mismatched answer records a gtest failure, and the override
 * returns a cancel-like result: Cancel, No or Ok, a null name, a null action, false, or Rejected.
 * Answers must therefore be queued in exactly the order the window prompts. A mismatch also uses
 * up the front answer, so every later answer shifts by one.
 */
#include "common/ScriptedPrompts.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPrinter>
#include <gtest/gtest.h>

namespace {
// Labels a kind for failure messages; the trailing return covers a value with no case in the
// switch.
const char* kindName(ScriptedPrompts::Kind kind) {
    switch (kind) {
    case ScriptedPrompts::MessageKind:
        return "message box";
    case ScriptedPrompts::FileKind:
        return "file dialog";
    case ScriptedPrompts::MenuKind:
        return "menu";
    case ScriptedPrompts::PrintKind:
        return "print dialog";
    case ScriptedPrompts::DialogKind:
        return "dialog";
    }
    return "prompt";
}
} // namespace

// message() later checks that the box actually offers this button.
void ScriptedPrompts::answerMessage(QMessageBox::StandardButton button) {
    Answer a(MessageKind);
    a.button = button;
    answers.push_back(a);
}

// fileName turns an empty name into a null QString, which the caller sees as a cancelled dialog.
void ScriptedPrompts::answerFile(const QString& name) {
    Answer a(FileKind);
    a.text = name;
    answers.push_back(a);
}

// The text is later matched exactly against the texts of the menu's non-separator actions.
void ScriptedPrompts::answerMenu(const QString& actionText) {
    Answer a(MenuKind);
    a.text = actionText;
    answers.push_back(a);
}

// Only this method sets accept, so a print answer queued by rejectPrint makes print() return false
// without touching the printer.
void ScriptedPrompts::answerPrint(const QString& pdfPath, bool selectionOnly) {
    Answer a(PrintKind);
    a.text = pdfPath;
    a.accept = true;
    a.selectionOnly = selectionOnly;
    answers.push_back(a);
}

// A bare Answer has accept false, which print() reads as a rejected dialog.
void ScriptedPrompts::rejectPrint() {
    answers.push_back(Answer(PrintKind));
}

// The handler may be empty, in which case execDialog returns Accepted.
void ScriptedPrompts::answerDialog(std::function<int(QDialog*)> handler) {
    Answer a(DialogKind);
    a.handler = std::move(handler);
    answers.push_back(a);
}

// With an empty log this returns a function-local static Seen of kind MessageKind with empty
// fields, so callers always get a valid reference.
const ScriptedPrompts::Seen& ScriptedPrompts::last() const {
    static const Seen none;
    return log.empty() ? none : log.back();
}

QStringList ScriptedPrompts::messageTexts() const {
    QStringList texts;
    for (const Seen& s : log)
        if (s.kind == MessageKind)
            texts << s.message.text;
    return texts;
}

// Drops unused answers as well as the log, so pending() reads zero afterwards.
void ScriptedPrompts::clear() {
    answers.clear();
    log.clear();
}

// On success the front answer is copied out and popped. An empty queue fails without popping
// anything. A kind mismatch fails and still pops the front answer, so one misplaced answer is
// consumed instead of blocking every later prompt. The argument what only labels the failure
// message.
bool ScriptedPrompts::take(Kind kind, const QString& what, Answer& answer) {
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": " << what.toStdString();
        return false;
    }
    if (answers.front().kind != kind) {
        ADD_FAILURE() << "expected a " << kindName(answers.front().kind) << ", got a "
                      << kindName(kind) << ": " << what.toStdString();
        answers.pop_front();
        return false;
    }
    answer = answers.front();
    answers.pop_front();
    return true;
}

QMessageBox::StandardButton ScriptedPrompts::message(const MessageRequest& request) {
    // The request is logged before any answer is looked up, so seen() and messageTexts() include
    // prompts that fail the test.
    Seen s;
    s.kind = MessageKind;
    s.message = request;
    log.push_back(s);
    Answer a(MessageKind);
    // Without a usable answer the most cancel-like offered button is returned: a Yes|No box gets
    // No, and an Ok-only box gets Ok.
    if (!take(MessageKind, request.text, a))
        return request.buttons.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
               : request.buttons.testFlag(QMessageBox::No)   ? QMessageBox::No
                                                             : QMessageBox::Ok;
    // A queued button that the box lacks fails this expectation but is still returned.
    EXPECT_TRUE(request.buttons.testFlag(a.button))
        << "the box \"" << request.text.toStdString() << "\" has no such button";
    return a.button;
}

QString ScriptedPrompts::fileName(const FileRequest& request) {
    Seen s;
    s.kind = FileKind;
    s.file = request;
    log.push_back(s);
    Answer a(FileKind);
    if (!take(FileKind, request.caption + " " + request.dir, a))
        return QString();
    // An empty answer becomes a null QString, matching a cancelled file dialog.
    return a.text.isEmpty() ? QString() : a.text;
}

QAction* ScriptedPrompts::execMenu(QMenu* menu, const QPoint& globalPos) {
    Seen s;
    s.kind = MenuKind;
    s.menuPos = globalPos;
    // Separators are skipped both here and when matching below, so the logged texts are exactly
    // the texts an answer can choose.
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            s.menuItems << action->text();
    log.push_back(s);
    Answer a(MenuKind);
    // An empty answer closes the menu with no action and raises no failure.
    if (!take(MenuKind, s.menuItems.join(", "), a) || a.text.isEmpty())
        return nullptr;
    // The first entry with the answer's text wins when texts repeat. A disabled entry fails the
    // expectation but is still triggered.
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->text() == a.text) {
            EXPECT_TRUE(action->isEnabled()) << "menu entry disabled: " << a.text.toStdString();
            // trigger() emits the action's triggered signal, so the window reacts as it would to a
            // real choice.
            action->trigger();
            return action;
        }
    // No entry carries the answer's text, and the failure lists every entry that was offered.
    ADD_FAILURE() << "no menu entry " << a.text.toStdString() << " in "
                  << s.menuItems.join(", ").toStdString();
    return nullptr;
}

bool ScriptedPrompts::print(const PrintRequest& request) {
    Seen s;
    s.kind = PrintKind;
    s.printTitle = request.title;
    s.printOfferedSelection = request.offerSelection;
    log.push_back(s);
    Answer a(PrintKind);
    if (!take(PrintKind, request.title, a) || !a.accept)
        return false;
    // The printer writes a PDF to the answer's path, so the test can inspect the printed output as
    // a file.
    request.printer->setOutputFormat(QPrinter::PdfFormat);
    request.printer->setOutputFileName(a.text);
    // Asking for the selection when the dialog did not offer it fails the expectation but still
    // sets the Selection range.
    if (a.selectionOnly) {
        EXPECT_TRUE(request.offerSelection) << "the print dialog offered no selection";
        request.printer->setPrintRange(QPrinter::Selection);
    }
    return true;
}

int ScriptedPrompts::execDialog(QDialog* dialog) {
    Seen s;
    s.kind = DialogKind;
    s.dialogTitle = dialog->windowTitle();
    log.push_back(s);
    Answer a(DialogKind);
    if (!take(DialogKind, dialog->windowTitle(), a))
        return QDialog::Rejected;
    // The dialog is shown rather than executed, so the handler can work its widgets without a
    // nested event loop. Afterwards, hide and setResult leave dialog->result() equal to the
    // returned code.
    dialog->show();
    const int result = a.handler ? a.handler(dialog) : QDialog::Accepted;
    dialog->hide();
    dialog->setResult(result);
    return result;
}
