#pragma once
// The file links of the summary and data pages: a file name inserted as text carrying its
// link, the file a clicked link names, and the file's text shown in the page's view. GUI
// thread; plain functions used by both pages.
#include <QFont>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

class QTextBrowser;
class QTextFrameFormat;
class QUrl;

// A listing page's view: it resolves against the data and output folders of the run
// settings and follows no link by itself (the page shows a clicked file).
void setUpFileBrowser(QTextBrowser* browser, const QTextFrameFormat& pageFrame);

// Inserts the name as text carrying its link, never as markup made from the name. Every
// character outside the unreserved set is percent-encoded in the link, so that names
// holding "&", "#", "%", "?", ":" or quotes survive the trip through the view.
void insertFileLink(QTextCursor cursor, const QString& name, QTextCharFormat format);

// The file name of a clicked link.
QString fileOfLink(const QUrl& url);

// Shows the file's text in the view in the font, at most its first 4 MB, with the line
// ends of Windows files read as plain line ends. False, leaving the view as it was, when
// the path is no regular file or does not open.
bool showFileText(QTextBrowser* view, const QFont& font, const QString& path);
