#pragma once
// The lock of an output folder while a run writes into it, so that two runs never write
// into one folder at once: a second run, of this program or of another instance on a
// shared folder, finds the lock file and is refused before it writes. The lock file is
// ".zandor.lock" in the folder, a name no output can have (every output's name ends in its
// suffix or "_tmp.txt"). A lock left by a process of this machine that has died is taken
// over; one of another machine is not, however old, as nothing tells whether it still runs.
// A lock file that names no holder (its lines lost to a power cut) is taken over once it is a
// minute old; before that it refuses the run, as a run writing it may be making it now.
// Only a regular file of that name is read as a lock: a link there is removed, and a FIFO, a
// device or a folder refuses the run untouched.
//
// Worker thread: the worker takes it once for a job, before the first pass, and lets it go
// after the last.
#include <QLockFile>

#include <memory>
#include <string>

class OutputFolderLock {
public:
    OutputFolderLock() = default;
    ~OutputFolderLock();
    OutputFolderLock(const OutputFolderLock&) = delete;
    OutputFolderLock& operator=(const OutputFolderLock&) = delete;

    // Locks the folder (setting text). "" when the lock is this run's; else the sentence
    // that refuses the run: another run is writing there (with its process id and host, as
    // the lock file tells them), or the lock file cannot be made.
    std::string acquire(const std::string& folder);
    void release();

    // The lock file's path in a folder, as setting text.
    static std::string lockPath(const std::string& folder);

private:
    std::unique_ptr<QLockFile> lock;
};
