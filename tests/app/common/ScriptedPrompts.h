#pragma once
// The prompt seam as the GUI tests drive it: every prompt a window makes is recorded, and
// answered from a queue of answers that the test sets up beforehand. A prompt with no
// answer waiting, or of another kind than the answer, fails the running test and is
// answered as if the user had cancelled.
#include "app/common/Prompts.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class ScriptedPrompts : public Prompts {
public:
    enum Kind { MessageKind, FileKind, MenuKind, PrintKind, DialogKind };

    // One prompt as a window made it.
    struct Seen {
        Kind kind = MessageKind;
        MessageRequest message; // MessageKind
        FileRequest file;       // FileKind
        QStringList menuItems;  // MenuKind: the texts of the menu's actions, in order
        QPoint menuPos;         // MenuKind
        QString printTitle;     // PrintKind
        bool printOfferedSelection = false;
        QString dialogTitle; // DialogKind
    };

    // Answers, taken in the order they were queued.
    void answerMessage(QMessageBox::StandardButton button = QMessageBox::Ok);
    void answerFile(const QString& name);       // an empty text cancels the dialog
    void answerMenu(const QString& actionText); // an empty text closes the menu unchosen
    // Accepts the print dialog with the printer writing a PDF file; selectionOnly picks
    // the "selection" print range.
    void answerPrint(const QString& pdfPath, bool selectionOnly = false);
    void rejectPrint();
    // The handler sees the dialog (shown but not run) and returns its result code.
    void answerDialog(std::function<int(QDialog*)> handler);

    const std::vector<Seen>& seen() const { return log; }
    const Seen& last() const;
    // Texts of every message box seen, in order.
    QStringList messageTexts() const;
    int pending() const { return static_cast<int>(answers.size()); }
    void clear();

    QMessageBox::StandardButton message(const MessageRequest& request) override;
    QString fileName(const FileRequest& request) override;
    QAction* execMenu(QMenu* menu, const QPoint& globalPos) override;
    bool print(const PrintRequest& request) override;
    int execDialog(QDialog* dialog) override;

private:
    struct Answer {
        explicit Answer(Kind kind) : kind(kind) {}
        Kind kind;
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        QString text;
        bool accept = false;
        bool selectionOnly = false;
        std::function<int(QDialog*)> handler;
    };
    // The next answer when it is of this kind; else a failure and null.
    bool take(Kind kind, const QString& what, Answer& answer);

    std::deque<Answer> answers;
    std::vector<Seen> log;
};
