/*
 * Keeps a stat snapshot of each noted path and compares fresh snapshots against the noted ones to
 * tell whether anything changed.
 */
#include "results/FileStamps.h"

#include <sys/stat.h>

FileStamps::Stamp FileStamps::stampOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return Stamp();
    return Stamp(true, static_cast<unsigned long long>(status.st_dev),
                 static_cast<unsigned long long>(status.st_ino),
                 static_cast<long long>(status.st_size),
                 static_cast<long long>(status.st_mtim.tv_sec),
                 static_cast<long long>(status.st_mtim.tv_nsec));
}

void FileStamps::note(const std::string& path) {
    stamps.emplace(path, stampOf(path)); // the first reading of the search stands
}

bool FileStamps::changed() const {
    for (const auto& [path, stamp] : stamps)
        if (stampOf(path) != stamp)
            return true;
    return false;
}
