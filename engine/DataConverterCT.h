#pragma once
// The data conversion thread: turns input files of the older ("pre-version 4") layout into
// the current one: an older observation file into an observation file, and an older
// tagging file, with the release dates of an older release file, into a tagging file.
//
// The data-converter dialog owns it, sets the files and the mode while it is idle, and
// starts it again for every conversion; the thread reads and writes only those files and
// reports only by ComputationEvents posted to the dialog, ending every run with exactly
// one Finished or Canceled. Each target is written to a temporary file and put in place
// only when its own conversion has finished, so a cancelled or failed conversion leaves
// an existing target as it was.
#include "engine/ComputationThread.h"

#include <QString>

class DataConverterCT : public ComputationThread {
    Q_OBJECT
public:
    enum Mode { ConvertObservations = 0, ConvertTags = 1, ConvertBoth = 2, ConvertNone = 3 };

    DataConverterCT(QObject* receiver, const QString& name);
    // Cancels a running conversion and waits for it.
    ~DataConverterCT() override;

    // A null release path means no release file.
    void setFiles(const QString& obsSource, const QString& tagSource, const QString& releaseSource,
                  const QString& obsTarget, const QString& tagTarget);

    // Bytes of the existing input files the mode reads (a missing file counts 0).
    qint64 totalInputSize() const;
    // True when a target the mode writes names one of the files it reads, or both targets
    // name one file. Paths are compared as the file system resolves them.
    bool targetIsSource() const;
    // A path with its folder resolved (links, "..") whether or not the file exists.
    static QString resolvedPath(const QString& path);

    // The unit of the progress events for inputs of this many bytes: 1 unless the byte
    // count would not fit the progress range.
    static qint64 progressScale(qint64 total);
    // Progress in bytes of the inputs, scaled as the last range was (worker thread).
    void postBytes(qint64 done);

    int mode = ConvertNone; // set before each start

protected:
    void compute() override;

private:
    // Each returns false when it has ended the run (Canceled posted).
    bool convertObservations();
    bool convertTags();
    void postRange(qint64 total);

    QString obsSource;
    QString tagSource;
    QString releaseSource;
    QString obsTarget;
    QString tagTarget;
    qint64 scale = 1; // byte counts are divided by this to fit the progress range
};
