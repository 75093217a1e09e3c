/*
 * Every modal question goes through one object. The static shorthands fill in a request and pass
 * it to Prompts::current(). That returns the installed implementation if there is one, and
 * otherwise a QtPrompts made on the first call. QtPrompts turns each request into the matching Qt
 * call and returns what the dialog returned. install() only swaps a pointer, so the caller must
 * keep the object alive for as long as it is installed.
 */
#include "app/common/Prompts.h"

#include <QAbstractPrintDialog>
#include <QDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

namespace {
// A function-local static, so the pointer is zero-initialised before any call, whatever order
// other files' statics start in; null means nothing is installed.
Prompts*& installed() {
    static Prompts* prompts = nullptr;
    return prompts;
}

// Shared by the three message shorthands, which differ only in the icon. The request keeps its
// default format, plain text, so title and text are shown exactly as written and never read as
// markup.
QMessageBox::StandardButton box(QWidget* parent, QMessageBox::Icon icon, const QString& title,
                                const QString& text, QMessageBox::StandardButtons buttons,
                                QMessageBox::StandardButton defaultButton) {
    MessageRequest request;
    request.parent = parent;
    request.icon = icon;
    request.title = title;
    request.text = text;
    request.buttons = buttons;
    request.defaultButton = defaultButton;
    return Prompts::current().message(request);
}

// Shared by the file shorthands. Options default to none, so openFileName and saveFileName pass no
// options; a folder request carries an empty filter.
QString file(FileRequest::Kind kind, QWidget* parent, const QString& caption, const QString& dir,
             const QString& filter, QFileDialog::Options options = {}) {
    FileRequest request;
    request.kind = kind;
    request.parent = parent;
    request.caption = caption;
    request.dir = dir;
    request.filter = filter;
    request.options = options;
    return Prompts::current().fileName(request);
}
} // namespace

Prompts::~Prompts() = default;

// The choice is made again on every call, so installing or removing an implementation takes effect
// at the next prompt without the windows knowing. The QtPrompts lives until program exit.
Prompts& Prompts::current() {
    static QtPrompts qtPrompts;
    return installed() ? *installed() : qtPrompts;
}

// Passing null makes current() fall back to QtPrompts. current() dereferences the pointer with no
// check, so the object must outlive its installation.
void Prompts::install(Prompts* prompts) {
    installed() = prompts;
}

QMessageBox::StandardButton Prompts::information(QWidget* parent, const QString& title,
                                                 const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton) {
    return box(parent, QMessageBox::Information, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompts::critical(QWidget* parent, const QString& title,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
    return box(parent, QMessageBox::Critical, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompts::question(QWidget* parent, const QString& title,
                                              const QString& text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton) {
    return box(parent, QMessageBox::Question, title, text, buttons, defaultButton);
}

QString Prompts::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) {
    return file(FileRequest::Open, parent, caption, dir, filter);
}

QString Prompts::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                              const QString& filter) {
    return file(FileRequest::Save, parent, caption, dir, filter);
}

QString Prompts::existingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                   QFileDialog::Options options) {
    return file(FileRequest::Folder, parent, caption, dir, QString(), options);
}

// The box's title and text formats come from the request. The default button is set only when one
// was named, so NoButton leaves the choice to QMessageBox. exec() yields the pressed standard
// button's value, which is cast back.
QMessageBox::StandardButton QtPrompts::message(const MessageRequest& request) {
    QMessageBox box(request.icon, request.title, request.text, request.buttons, request.parent);
    box.setTextFormat(request.format);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString QtPrompts::fileName(const FileRequest& request) {
    switch (request.kind) {
    case FileRequest::Open:
        // No selected-filter pointer is passed, so the filter the user picks is not reported back
        // to the caller.
        return QFileDialog::getOpenFileName(request.parent, request.caption, request.dir,
                                            request.filter, nullptr, request.options);
    case FileRequest::Save:
        return QFileDialog::getSaveFileName(request.parent, request.caption, request.dir,
                                            request.filter, nullptr, request.options);
    case FileRequest::Folder:
        return QFileDialog::getExistingDirectory(request.parent, request.caption, request.dir,
                                                 request.options);
    }
    // Reached only if kind holds a value outside the enum; the empty text then reads to callers
    // like a cancel.
    return QString();
}

QAction* QtPrompts::execMenu(QMenu* menu, const QPoint& globalPos) {
    return menu->exec(globalPos);
}

// On acceptance the dialog has written the user's choices, the print range among them, into the
// caller's printer. The selection option is switched on only when asked, so the dialog offers it
// only when the view has a selection.
bool QtPrompts::print(const PrintRequest& request) {
    QPrintDialog dialog(request.printer, request.parent);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (request.offerSelection)
        dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    return dialog.exec() == QDialog::Accepted;
}

int QtPrompts::execDialog(QDialog* dialog) {
    return dialog->exec();
}
