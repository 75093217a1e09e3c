/*
 * Converts between setting text, held as Latin-1 bytes, and file names. fromLatin1 maps each byte
 * to the code point of the same value. toLatin1 maps back only after firstNonLatin1 confirms that
 * no character is above 0xff.
 */
#include "config/FileNameEncoding.h"

#include <QByteArray>
#include <QFile>

QString fileNameOf(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string nativeFileName(const std::string& text) {
    // encodeName applies the platform's file-name encoding, so these bytes may differ from the
    // setting text.
    const QByteArray name = QFile::encodeName(fileNameOf(text));
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

bool settingTextOf(const QString& name, std::string& text) {
    if (firstNonLatin1(name) >= 0)
        return false;
    const QByteArray bytes = name.toLatin1();
    text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

qsizetype firstNonLatin1(const QString& name) {
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name.at(i).unicode() > 0xff)
            return i;
    return -1;
}
