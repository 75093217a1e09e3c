/*
 * Decides by file suffix whether a source is one of the program's data files. If it is, the
 * browser loads it through its own resource lookup and shows it as plain text. Any other source
 * goes to QTextBrowser unchanged.
 */
#include "app/common/TextSourceBrowser.h"

#include "config/ZandorSettings.h"

#include <QFileInfo>

TextSourceBrowser::TextSourceBrowser(QWidget* parent) : QTextBrowser(parent) {}

bool TextSourceBrowser::isDataFile(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    // A name without a suffix is never a data file.
    if (suffix.isEmpty())
        return false;
    const ZandorSettings& settings = ZandorSettings::instance();
    for (int key :
         {ZandorSettings::DravoSuffix, ZandorSettings::SeqSuffix, ZandorSettings::ErrorSuffix,
          ZandorSettings::TtSuffix, ZandorSettings::DdSuffix, ZandorSettings::ObsSuffix,
          ZandorSettings::TagSuffix, ZandorSettings::MrtSuffix, ZandorSettings::RecapSuffix}) {
        // Files made on Windows may carry their suffix in capitals.
        if (suffix.compare(QString::fromLatin1(settings.getString(key)), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void TextSourceBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
    if (!isDataFile(name.path())) {
        QTextBrowser::doSetSource(name, type);
        return;
    }
    // The base class would lay any text it does not know as HTML out.
    const QVariant data = loadResource(QTextDocument::UnknownResource, name);
    // A byte array is read as Latin-1, one character per byte, so no byte is dropped or replaced;
    // any other value is taken as text as it stands.
    if (data.userType() == QMetaType::QByteArray)
        setPlainText(QString::fromLatin1(data.toByteArray()));
    else
        setPlainText(data.toString());
}
