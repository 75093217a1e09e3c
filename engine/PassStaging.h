#pragma once
// The files of one pass, written under temporary names in the output folder and given their
// real names together when the pass has finished, so that a pass that is cancelled or fails
// leaves the folder as it found it: the earlier results of the same names in place and no
// file of its own.
//
// A writer creates its file here (create) instead of under its name; an output that is
// switched off, or the row file once its rows are copied, asks for its old file to go
// (removeAtCommit). commit() then gives every new file its name, over the old one, and
// removes the old files that are to go, all or nothing: when a step fails, the steps before
// it are undone. Temporary names are ".zandor-<n>.tmp" in the folder of the real name: no
// output's name ends so, and the run holds the folder's lock (OutputFolderLock), so they are
// its own; what a program that was killed left of them goes when the next job takes the lock
// (removeLeftovers), or, in a folder below, as the next pass takes their names.
//
// As every writer, it never follows a link at an output's name and removes only regular
// files and links: a folder, a FIFO or a device in an output's place fails the pass.
//
// Worker thread; one object beside the writers of a run processor, used for every pass. Where
// 64 files or more are to go at once, three threads of its own help remove them, and end
// before the call returns.
// Paths are setting text (nativeFileName makes them file names).
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

class PassStaging {
public:
    PassStaging() = default;
    // Drops what is still staged.
    ~PassStaging();
    PassStaging(const PassStaging&) = delete;
    PassStaging& operator=(const PassStaging&) = delete;

    // Creates the new, empty file that becomes `path` at commit and opens `out` on it in
    // text mode; what was staged for the path before is dropped. False, with `out` closed,
    // when the path names something a pass may not replace (a folder, a FIFO, a device),
    // cannot be a name in its folder (too long, no such folder) or the file cannot be made.
    bool create(std::ofstream& out, const std::string& path);
    // Where the file staged for the path is written; "" when none is.
    std::string stagedPath(const std::string& path) const;
    // The pass leaves no file of this name: a file staged for it is dropped now, and an old
    // file of the name goes at commit.
    void removeAtCommit(const std::string& path);
    // Drops what is staged for the path: an old file of the name stays.
    void discard(const std::string& path);
    // Drops everything staged.
    void discardAll();
    // Gives the staged files their names and removes the old files that are to go. False
    // when a step failed, with failure() naming the file; the folder is then as before.
    // Nothing is staged afterwards, either way.
    bool commit();
    // The reason of the last commit that failed; "" after one that succeeded.
    const std::string& failure() const { return failureText; }

    // Removes the files of temporary names in the folder (setting text) that a run which was
    // killed left there: only for the holder of the folder's lock, before its first pass.
    static void removeLeftovers(const std::string& folder);

private:
    // What the commit did to an entry: nothing yet, the old file set aside, the new file
    // given the name (over nothing, or with the old file set aside), or both at once.
    enum class Step { None, OldAside, Placed, Exchanged };
    struct Entry {
        std::string path;  // the real name
        std::string temp;  // the new file; "" when the name is only to lose its old file
        std::string aside; // where the old file waits while the commit goes on; "" when none
        Step step = Step::None;
    };

    // Creates an empty regular file of a temporary name in the folder of the path, which is
    // left open in `out` when one is given; "" when none could be made.
    std::string makeTemporary(const std::string& path, std::ofstream* out);
    bool commitEntry(Entry& entry);
    // Puts back what commitEntry did to the entry.
    static void undo(Entry& entry);
    // Removes the temporary files of every entry and forgets them.
    void clear();

    std::vector<Entry> entries;
    // The paths of the entries: a combined pass of many runs stages thousands of files,
    // each looked for when it is staged.
    std::unordered_set<std::string> paths;
    unsigned counter = 0; // of the temporary names of the pass
    std::string failureText;
};
