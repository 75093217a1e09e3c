#pragma once
// Helpers shared by the fuzz targets: the input as text and a scratch folder of the process
// for the readers that take a path.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zandor_fuzz {

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder that lives as long as the process and is removed at its end.
inline const QString& scratchFolder() {
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    static const QString path = dir.path();
    return path;
}

// Writes the bytes to a file of the scratch folder and returns its path.
inline QString writeScratchFile(const QString& name, const std::string& bytes) {
    const QString path = scratchFolder() + "/" + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()))
        std::abort();
    return path;
}

inline std::string encodedPath(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

} // namespace zandor_fuzz
