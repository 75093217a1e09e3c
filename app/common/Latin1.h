#pragma once
// Text of the engine, the readers and the run settings (bytes, Latin-1) as the windows show
// it, and back.
#include <QByteArray>
#include <QString>

#include <string>

inline QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string latin1Bytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
