#pragma once
// Text of the engine and the readers (bytes, Latin-1) as the windows show it.
#include <QString>

#include <string>

inline QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
