#include "engine/OutputFolderLock.h"

#include "config/FileNameEncoding.h"
#include "engine/ZDFileOutput.h"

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
    if (!candidate->getLockInfo(&pid, &host, &application))
        return refusal + "; its lock file \"" + path + "\" does not say which.";
    return refusal + " (process " + std::to_string(pid) + " on host \"" + latin1(host) + "\").";
}

void OutputFolderLock::release() {
    if (lock)
        lock->unlock();
    lock.reset();
}
