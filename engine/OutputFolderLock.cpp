#include "engine/OutputFolderLock.h"

#include "config/FileNameEncoding.h"
#include "engine/ZDFileOutput.h"

#include <QDateTime>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
std::string latin1(const QString& text) {
    return text.toLatin1().toStdString();
}

// Whether the lock file may be looked for at the path: another run's lock is a regular file,
// which is read to name its holder. A link is no lock and goes, as a link at an output's name
// does; anything else of the name (a FIFO, a device, a folder) is never opened, since reading
// a FIFO would wait for ever, nor removed.
bool lockNameFree(const std::string& path) {
    struct stat status {};
    if (::lstat(nativeFileName(path).c_str(), &status) != 0)
        return true;
    if (S_ISLNK(status.st_mode))
        removeOutputFile(path);
    return S_ISREG(status.st_mode) || S_ISLNK(status.st_mode);
}
// Whether a lock file that names no holder has stood long enough to be no run's.
bool unnamedLockAbandoned(const std::string& path) {
    const QDateTime written = QFileInfo(fileNameOf(path)).lastModified();
    return written.isValid() && written.secsTo(QDateTime::currentDateTime()) > 60;
}

// Removes an abandoned lock file and takes the lock. Two runs that find it at once take
// turns through a second lock, as QLockFile does with its stale locks, so that one of them
// never removes the lock the other has just made.
bool takeOverUnnamed(QLockFile& candidate, const std::string& path) {
    QLockFile turn(fileNameOf(path + ".rmlock"));
    turn.setStaleLockTime(0);
    if (!turn.tryLock(0))
        return false;
    qint64 pid = 0;
    QString host;
    QString application;
    if (candidate.getLockInfo(&pid, &host, &application) || !unnamedLockAbandoned(path) ||
        !candidate.removeStaleLockFile())
        return false;
    return candidate.tryLock(0);
}
} // namespace

OutputFolderLock::~OutputFolderLock() {
    release();
}

std::string OutputFolderLock::lockPath(const std::string& folder) {
    return folder + "/.zandor.lock";
}

std::string OutputFolderLock::acquire(const std::string& folder) {
    release();
    const std::string path = lockPath(folder);
    const std::string unmade =
        "Unable to create the lock file \"" + path + "\" in the output folder.";
    if (!lockNameFree(path))
        return unmade;
    auto candidate = std::make_unique<QLockFile>(fileNameOf(path));
    // A run may hold the lock for hours: only a holder that has died makes it stale.
    candidate->setStaleLockTime(0);
    if (candidate->tryLock(0)) {
        lock = std::move(candidate);
        return std::string();
    }
    if (candidate->error() != QLockFile::LockFailedError)
        return unmade;
    const std::string refusal = "Another run is writing to the output folder \"" + folder + "\"";
    qint64 pid = 0;
    QString host;
    QString application;
    if (!candidate->getLockInfo(&pid, &host, &application)) {
        // A lock that names no holder is one whose writing never reached the disk (a power
        // cut): a run writes its lock's lines as it makes it, so one that still names nobody
        // a minute on is no run's, and is taken over rather than refusing every run for ever.
        if (unnamedLockAbandoned(path) && takeOverUnnamed(*candidate, path)) {
            lock = std::move(candidate);
            return std::string();
        }
        return refusal + "; its lock file \"" + path + "\" does not say which.";
    }
    return refusal + " (process " + std::to_string(pid) + " on host \"" + latin1(host) + "\").";
}

void OutputFolderLock::release() {
    if (lock)
        lock->unlock();
    lock.reset();
}
