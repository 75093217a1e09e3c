#pragma once
// The program's reusable text window: a read-only text browser with a find row and a File
// menu to save, print and close. The main window keeps three of them: the status window
// (messages appended as plain text), the sites viewer (whole text replaced) and the manual
// (an HTML source found through the search paths). Closing only hides the window; its text
// and find position survive. GUI thread only. Built without a parent by its owner, which
// keeps it for as long as it lives.
//
// Appended text (the status window's) is shown in a plain-text log view that lays out only
// the lines on screen, so that hundreds of thousands of lines append, scroll and search
// quickly; the browser shows the texts of setText and setSource. The window shows one of
// the two at a time; Find, Save as..., Print and Clear all work on the one shown.
//
// Search paths: a document named without a folder (setSource, links) is looked for in the
// window's search paths. Every window follows the shared paths set by
// setSharedSearchPaths (the configuration editor sets them to the output and data folders)
// until it is given paths of its own with setSearchPaths (the main window gives the manual
// "doc"); from then on the shared paths no longer change it.
#include <QFont>
#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>

class LogView;
class QTextBrowser;

namespace Ui {
class TextWindowSimple;
}

// The form's widgets carry the object names textBrowser, logView, findLabel, findLineEdit,
// findNextButton, findPrevButton, menubar, filePopup and the actions exitAction,
// printAction, clearAllAction, saveAction.
class TextWindowSimple : public QMainWindow {
    Q_OBJECT

public:
    explicit TextWindowSimple(QWidget* parent = nullptr, const char* name = nullptr,
                              Qt::WindowFlags flags = {});
    ~TextWindowSimple() override;

    // Paths for every window without paths of its own, those existing and those built later.
    static void setSharedSearchPaths(const QStringList& paths);
    static QStringList sharedSearchPaths();
    // This window's own paths; the shared ones no longer apply to it.
    void setSearchPaths(const QStringList& paths);
    QStringList searchPaths() const;

    // The text shown as Save writes it: the markup of a rich-text document, else the plain
    // text.
    QString text() const;
    Qt::TextFormat textFormat() const { return format; }
    QTextBrowser* browser() const;
    // The view of appended text.
    LogView* logView() const;
    bool isLogShown() const { return logShown; }

signals:
    // False when the window closes.
    void windowOpen(bool open);

public slots:
    void doPrintAction();
    void doSaveAction();
    void doClearAllAction();
    void doWindowClosing();
    // How setText reads its text; plain text unless the owner says otherwise (AutoText
    // guesses from the text, which outside text must never be left to).
    void setTextFormat(Qt::TextFormat format);
    // A new paragraph of plain text at the end (each '\n' of the text starts another); a
    // null text adds nothing, an empty one an empty line. It goes to the log view, unless
    // the browser shows a text of setText or setSource, which it then continues.
    void appendText(const QString& text);
    // Replaces the whole contents, read by the text format; a null text changes nothing.
    void setText(const QString& text);
    void clear();
    void setFont(const QFont& font);
    // Shows the document of that name, found through the search paths.
    void setSource(const QString& name);
    void doFindTextChanged(const QString& text);
    void doFindNextButton();
    void doFindPreviousButton();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Searches findString from the find position; selects and remembers a match.
    bool findText(bool forward);
    // Shows the log view, or the browser (emptying the log view).
    void showLog(bool show);

    std::unique_ptr<Ui::TextWindowSimple> ui;
    int findParagraph = 0;
    int findIndex = 0;
    QString findString;

    Qt::TextFormat format = Qt::PlainText;
    bool ownSearchPaths = false;
    // The browser holds a rich-text document (its markup is what Save writes).
    bool rich = false;
    // The log view is shown instead of the browser.
    bool logShown = false;
};
