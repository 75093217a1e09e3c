#pragma once
// Paths that name no regular file, for the tests of the pages that read files: a folder, a
// FIFO and a link to a FIFO. A reader that opened the FIFO would wait for a writer; the
// watchdog turns that hang into a failure: after its time-out it keeps opening the FIFOs
// for writing and closing them again, which lets a blocked reader go on to the end.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace non_regular {

enum class Kind { Folder, Fifo, LinkToFifo };

inline const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Folder:
        return "folder";
    case Kind::Fifo:
        return "FIFO";
    case Kind::LinkToFifo:
        return "link to a FIFO";
    }
    return "";
}

constexpr Kind allKinds[] = {Kind::Folder, Kind::Fifo, Kind::LinkToFifo};

// Replaces whatever is at `path` by a path of the kind; the FIFO of a link lies beside it
// with ".fifo" appended. Returns the FIFO made (empty for a folder), or "!" on failure.
inline QString makeNonRegular(const QString& path, Kind kind) {
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (kind == Kind::Folder)
        return QDir().mkpath(path) ? QString() : QStringLiteral("!");
    const QString fifo = kind == Kind::Fifo ? path : path + ".fifo";
    QFile::remove(fifo);
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        return QStringLiteral("!");
    if (kind == Kind::LinkToFifo && !QFile::link(QFileInfo(fifo).fileName(), path))
        return QStringLiteral("!");
    return fifo;
}

class FifoWatchdog {
public:
    explicit FifoWatchdog(QStringList fifos, int timeoutMs = 5000)
        : fifos(std::move(fifos)), thread([this, timeoutMs] { watch(timeoutMs); }) {}
    ~FifoWatchdog() { stop(); }
    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    // Ends the watch; true when a reader had to be released.
    bool stop() {
        done = true;
        if (thread.joinable())
            thread.join();
        return released;
    }

private:
    void watch(int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (std::chrono::steady_clock::now() < deadline)
                continue;
            for (const QString& fifo : fifos) {
                const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    released = true;
                    ::close(fd);
                }
            }
        }
    }

    QStringList fifos;
    std::atomic<bool> done{false};
    std::atomic<bool> released{false};
    std::thread thread;
};

} // namespace non_regular
