#include "engine/OutputFolderLock.h"

#include "config/FileNameEncoding.h"

namespace {
std::string latin1(const QString& text) {
    return text.toLatin1().toStdString();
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
    auto candidate = std::make_unique<QLockFile>(fileNameOf(path));
    // A run may hold the lock for hours: only a holder that has died makes it stale.
    candidate->setStaleLockTime(0);
    if (candidate->tryLock(0)) {
        lock = std::move(candidate);
        return std::string();
    }
    if (candidate->error() != QLockFile::LockFailedError)
        return "Unable to create the lock file \"" + path + "\" in the output folder.";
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
