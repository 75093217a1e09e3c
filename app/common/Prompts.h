#pragma once
// The one place where the program asks the user something modally: message boxes, the
// open, save and folder dialogs, context menus run with exec, the print dialog and other
// modal dialogs. Windows call Prompts::current(); the program uses QtPrompts, which makes
// exactly the Qt calls, and the GUI tests install a scripted implementation that answers
// from a queue. GUI thread only. The installed object is owned by whoever installed it.
#include <QFileDialog>
#include <QMessageBox>
#include <QPoint>
#include <QString>

class QAction;
class QDialog;
class QMenu;
class QPrinter;
class QWidget;

struct MessageRequest {
    QWidget* parent = nullptr;
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title; // "Zandor" for most boxes; empty for a box with no title of its own
    QString text;
    // Outside text (paths, server words, file lines) is never markup: plain by default.
    Qt::TextFormat format = Qt::PlainText;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

struct FileRequest {
    enum Kind { Open, Save, Folder };
    Kind kind = Open;
    QWidget* parent = nullptr;
    QString caption;
    QString dir;    // start folder or proposed path
    QString filter; // empty for folders
    QFileDialog::Options options = {};
};

struct PrintRequest {
    QPrinter* printer = nullptr;
    QWidget* parent = nullptr;
    QString title;               // empty keeps the dialog's own title
    bool offerSelection = false; // the view has a selection: offer printing it alone
};

class Prompts {
public:
    virtual ~Prompts();

    // Shows a modal message box and returns the button pressed.
    virtual QMessageBox::StandardButton message(const MessageRequest& request) = 0;
    // A file or folder name; an empty (null) text when the user cancelled.
    virtual QString fileName(const FileRequest& request) = 0;
    // Pops the menu up at a global position and returns the chosen action (null: none).
    virtual QAction* execMenu(QMenu* menu, const QPoint& globalPos) = 0;
    // Shows the print dialog on the printer; true when the user accepted it (the printer
    // then carries the user's choices, the print range among them).
    virtual bool print(const PrintRequest& request) = 0;
    // Runs a modal dialog (the About box, for instance) and returns its result code.
    virtual int execDialog(QDialog* dialog) = 0;

    // The implementation in force: the installed one, else the Qt one.
    static Prompts& current();
    // Installs an implementation (null restores the Qt one). The caller keeps ownership.
    static void install(Prompts* prompts);

    // Shorthands for the boxes most windows show.
    static QMessageBox::StandardButton
    information(QWidget* parent, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    critical(QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons = QMessageBox::Ok,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton
    question(QWidget* parent, const QString& title, const QString& text,
             QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QString openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter);
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                const QString& filter);
    static QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                     QFileDialog::Options options = QFileDialog::ShowDirsOnly);
};

// The program's implementation: the plain Qt calls.
class QtPrompts : public Prompts {
public:
    QMessageBox::StandardButton message(const MessageRequest& request) override;
    QString fileName(const FileRequest& request) override;
    QAction* execMenu(QMenu* menu, const QPoint& globalPos) override;
    bool print(const PrintRequest& request) override;
    int execDialog(QDialog* dialog) override;
};
