#pragma once
// What a search read, without widgets: each file as it was when it was read (which file
// under its name, its size and its time of change), so that a page can tell when the files
// it shows have changed since: a run again, a file removed, replaced or written. GUI
// thread; the tracker page owns one for the search it shows.
#include <map>
#include <string>
#include <tuple>

class FileStamps {
public:
    void clear() { stamps.clear(); }
    // Notes the file (a path as the file system names it) as it is now; a missing one too.
    void note(const std::string& path);
    // A noted file is now missing, or there where it was missing, or another file, or of
    // another size or time of change.
    bool changed() const;

private:
    // Present, device, inode, size, seconds and nanoseconds of the last change.
    using Stamp =
        std::tuple<bool, unsigned long long, unsigned long long, long long, long long, long long>;
    static Stamp stampOf(const std::string& path);

    std::map<std::string, Stamp> stamps;
};
