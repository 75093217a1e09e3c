/*
 * Provides the listing pages' file links and the display of a clicked file. A browser is set up to
 * resolve names against the data and output folders and to follow no link itself. insertFileLink
 * and fileOfLink are inverses: the href is the percent-encoded name, and the clicked URL decodes
 * back to that name. showFileText reads at most shownFileBytes from a regular file and appends a
 * notice when more remains.
 */
#include "app/results/FileLinks.h"

#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/ZandorSettings.h"

#include <QColor>
#include <QFile>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

namespace {
// How much of a clicked file is shown: interrogation files run to hundreds of megabytes.
constexpr qint64 shownFileBytes = 4 * 1024 * 1024;
} // namespace

void setUpFileBrowser(QTextBrowser* browser, const QTextFrameFormat& pageFrame) {
    const ZandorSettings& settings = ZandorSettings::instance();
    browser->setSearchPaths({fileNameOf(settings.getString(ZandorSettings::DataDir)),
                             fileNameOf(settings.getString(ZandorSettings::OutputDir))});
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->document()->rootFrame()->setFrameFormat(pageFrame);
}

void insertFileLink(QTextCursor cursor, const QString& name, QTextCharFormat format) {
    format.setAnchor(true);
    // Every byte outside the unreserved set is escaped, so the href is pure ASCII and fromLatin1
    // loses nothing. For example, "a&b.txt" becomes "a%26b.txt".
    format.setAnchorHref(QString::fromLatin1(QUrl::toPercentEncoding(name)));
    format.setForeground(QColor(Qt::blue));
    format.setFontUnderline(true);
    cursor.insertText(name, format);
}

QString fileOfLink(const QUrl& url) {
    // toEncoded keeps the escapes as they are, so "a%26b.txt" decodes back to "a&b.txt".
    return QUrl::fromPercentEncoding(url.toEncoded());
}

bool showFileText(QTextBrowser* view, const QFont& font, const QString& path) {
    // Only a regular file is shown: opening a FIFO would block the window until a writer
    // came, and a device need not end.
    if (!isRegularFile(QFile::encodeName(path).toStdString()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // Reads at most 4 MB, whatever the file's size.
    QByteArray bytes = file.read(shownFileBytes);
    bytes.replace("\r\n", "\n");
    // Latin-1 maps every byte to a character, so no byte of the file is dropped.
    QString text = QString::fromLatin1(bytes);
    // A file larger than the limit, or not at its end after the read, gets the truncation notice
    // carrying its full size.
    if (size > shownFileBytes || !file.atEnd()) {
        if (!text.endsWith('\n'))
            text += '\n';
        text += QStringLiteral("[Only the first 4 MB of this file (%1 bytes) are shown; the "
                               "rest is not shown.]\n")
                    .arg(size);
    }
    view->document()->clear();
    view->setFont(font);
    view->setPlainText(text);
    return true;
}
