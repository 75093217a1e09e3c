#include "engine/DataConverterCT.h"

#include "config/InputFile.h"
#include "config/LineReader.h"
#include "engine/ZDObs.h"
#include "engine/ZDRel.h"
#include "engine/ZDTag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>
#include <fstream>
#include <locale>
#include <map>
#include <sstream>
#include <string>

namespace {
// Records written as lines into a target, in blocks.
class RecordWriter {
public:
    explicit RecordWriter(QSaveFile& file) : file(file) { line.imbue(std::locale::classic()); }

    void add(const ZDData& record) {
        line.str(std::string());
        line.clear();
        record.write(line);
        buffer += line.str();
        buffer += '\n';
        if (buffer.size() >= (1u << 16))
            flush();
    }
    // QSaveFile remembers a failed write and refuses to commit.
    void flush() {
        if (!buffer.empty())
            file.write(buffer.data(), static_cast<qint64>(buffer.size()));
        buffer.clear();
    }
    bool commit() {
        flush();
        return file.commit();
    }
    QString fileName() const { return file.fileName(); }

private:
    QSaveFile& file;
    std::ostringstream line;
    std::string buffer;
};

qint64 sizeOf(const QString& path) {
    if (path.isNull())
        return 0;
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

QString quoted(const QString& path) {
    return "\"" + path + "\"...";
}

// Only a regular file: a folder would read as a file without rows, and a FIFO would hold
// the conversion in its open for good.
bool openInput(std::ifstream& in, const QString& path) {
    return openInputFile(in, QFile::encodeName(path).toStdString());
}
} // namespace

DataConverterCT::DataConverterCT(QObject* receiver, const QString& name)
    : ComputationThread(receiver, name) {}

DataConverterCT::~DataConverterCT() {
    setStatus(StatusCanceled);
    wait();
}

void DataConverterCT::setFiles(const QString& obsSourcePath, const QString& tagSourcePath,
                               const QString& releaseSourcePath, const QString& obsTargetPath,
                               const QString& tagTargetPath) {
    obsSource = obsSourcePath;
    tagSource = tagSourcePath;
    releaseSource = releaseSourcePath;
    obsTarget = obsTargetPath;
    tagTarget = tagTargetPath;
}

qint64 DataConverterCT::totalInputSize() const {
    switch (mode) {
    case ConvertObservations:
        return sizeOf(obsSource);
    case ConvertTags:
        return sizeOf(tagSource) + sizeOf(releaseSource);
    case ConvertBoth:
        return sizeOf(obsSource) + sizeOf(tagSource) + sizeOf(releaseSource);
    default:
        return 0;
    }
}

QString DataConverterCT::resolvedPath(const QString& path) {
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : folder + "/" + info.fileName();
}

bool DataConverterCT::targetIsSource() const {
    QStringList sources, targets;
    if (mode == ConvertObservations || mode == ConvertBoth) {
        sources << obsSource;
        targets << obsTarget;
    }
    if (mode == ConvertTags || mode == ConvertBoth) {
        sources << tagSource;
        if (!releaseSource.isNull())
            sources << releaseSource;
        targets << tagTarget;
    }
    QStringList resolvedSources;
    for (const QString& s : sources)
        resolvedSources << resolvedPath(s);
    for (const QString& t : targets)
        if (resolvedSources.contains(resolvedPath(t)))
            return true;
    return targets.size() == 2 && resolvedPath(targets[0]) == resolvedPath(targets[1]);
}

qint64 DataConverterCT::progressScale(qint64 total) {
    // The bar counts in int: large inputs count in larger units.
    const qint64 limit = INT_MAX / 2;
    return total > limit ? total / limit + 1 : 1;
}

void DataConverterCT::postRange(qint64 total) {
    scale = progressScale(total);
    postProgressRange(static_cast<int>(total / scale));
}

void DataConverterCT::postBytes(qint64 done) {
    postProgress(static_cast<int>(done / scale));
}

namespace {
// Opens a source and its target; false, with the error and Canceled posted, when either
// does not open. A source that does not open is an error too: a message alone would
// vanish behind "Canceled.".
bool openFiles(ComputationThread& thread, std::ifstream& in, const QString& source,
               QSaveFile& out) {
    if (!openInput(in, source)) {
        thread.postError("Error. Unable to open file " + quoted(source));
        thread.postCanceled();
        return false;
    }
    if (!out.open(QIODevice::WriteOnly)) {
        thread.postError("Error. Unable to open file " + quoted(out.fileName()));
        thread.postCanceled();
        return false;
    }
    return true;
}

// Hands every line to `use`, counting its bytes into the progress; false, with Canceled
// posted, when the user cancels first. An unfinished target is dropped with its object.
template <typename Use>
// A read that fails part-way ends the conversion: its target would be cut short.
bool eachLine(DataConverterCT& thread, std::ifstream& in, const QString& path, qint64& sum,
              Use use) {
    LineReader lines(in);
    std::string_view line;
    long long lineNumber = 0;
    while (lines.next(line)) {
        if (thread.status() == ComputationThread::StatusCanceled) {
            thread.postCanceled();
            return false;
        }
        ++lineNumber;
        sum += static_cast<qint64>(line.size()) + 1;
        thread.postBytes(sum);
        use(line);
    }
    if (lines.failed()) {
        thread.postError("Error. Unable to read file \"" + path + "\" at line " +
                         QString::number(lineNumber + 1) + ".");
        thread.postCanceled();
        return false;
    }
    return true;
}

// Puts the target in place when its conversion found rows; else posts the error.
bool finishTarget(ComputationThread& thread, RecordWriter& writer, long count,
                  const QString& noRows) {
    if (count == 0) {
        thread.postError(noRows);
        thread.postCanceled();
        return false;
    }
    if (writer.commit())
        return true;
    thread.postError("Error. Unable to write file " + quoted(writer.fileName()));
    thread.postCanceled();
    return false;
}
} // namespace

void DataConverterCT::compute() {
    if (mode != ConvertObservations && mode != ConvertTags && mode != ConvertBoth) {
        postCanceled();
        return;
    }
    // Opening a target that is also a source would empty the source before it is read.
    if (targetIsSource()) {
        postError(QStringLiteral("Target file is the same as a source file."));
        postCanceled();
        return;
    }
    if (mode == ConvertObservations || mode == ConvertBoth) {
        if (!convertObservations())
            return;
        if (mode == ConvertObservations) {
            postBytes(totalInputSize());
            postFinished();
            return;
        }
    }
    if (convertTags()) {
        postBytes(totalInputSize());
        postFinished();
    }
}

bool DataConverterCT::convertObservations() {
    postRange(totalInputSize());
    ZDObs record;
    record.fieldMap = {1, 2, 3, 5};

    std::ifstream in;
    QSaveFile out(obsTarget);
    if (!openFiles(*this, in, obsSource, out))
        return false;
    postMessage(QStringLiteral("Converting observation data..."));
    RecordWriter writer(out);
    qint64 sum = 0;
    long count = 0;
    const bool read = eachLine(*this, in, obsSource, sum, [&](std::string_view line) {
        if (record.readLine(line) && !record.isHeader) {
            writer.add(record);
            ++count;
        }
    });
    return read && finishTarget(*this, writer, count,
                                QStringLiteral("Observation file: no valid version 3rows found."));
}

bool DataConverterCT::convertTags() {
    postRange(totalInputSize());
    qint64 sum = 0;
    std::map<std::string, double> releaseDates;

    if (!releaseSource.isNull()) {
        std::ifstream in;
        if (!openInput(in, releaseSource)) {
            postError("Error. Unable to open release file " + quoted(releaseSource));
            postCanceled();
            return false;
        }
        postMessage(QStringLiteral("Converting tagging data..."));
        long count = 0;
        const bool read = eachLine(*this, in, releaseSource, sum, [&](std::string_view line) {
            ZDRel release;
            if (release.readLine(line) && !release.isHeader) {
                ++count;
                // A later row of the same key replaces an earlier one.
                releaseDates[release.key()] = release.releaseTime;
            }
        });
        if (!read)
            return false;
        if (count == 0)
            postError(QStringLiteral("Release file: no valid version 3 rows found."));
    }

    ZDTag record;
    record.mapOlderLayout();

    std::ifstream in;
    QSaveFile out(tagTarget);
    if (!openFiles(*this, in, tagSource, out))
        return false;
    postMessage("Processing tag file " + quoted(tagSource));
    RecordWriter writer(out);
    long count = 0;
    const bool read = eachLine(*this, in, tagSource, sum, [&](std::string_view line) {
        if (!record.readLine(line) || record.isHeader)
            return;
        ++count;
        auto found = releaseDates.find(record.releaseKey);
        if (found == releaseDates.end())
            found = releaseDates.find(record.tagId);
        if (found != releaseDates.end())
            record.releaseDate = found->second;
        writer.add(record);
    });
    return read &&
           finishTarget(*this, writer, count, QStringLiteral("Tag file: no valid rows found."));
}
