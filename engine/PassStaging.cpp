#include "engine/PassStaging.h"

#include "config/FileNameEncoding.h"
#include "engine/ZDFileOutput.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {
enum class Standing { Nothing, Replaceable, Other };

// What stands at the path, links not followed: nothing, a regular file or a link, or
// something else. `unnamable` when there can be no entry of that name (too long, no folder).
Standing standingAt(const std::string& path, bool& unnamable) {
    struct stat status {};
    unnamable = false;
    if (::lstat(nativeFileName(path).c_str(), &status) != 0) {
        unnamable = errno != ENOENT;
        return Standing::Nothing;
    }
    return S_ISREG(status.st_mode) || S_ISLNK(status.st_mode) ? Standing::Replaceable
                                                              : Standing::Other;
}

bool renamed(const std::string& from, const std::string& to) {
    return std::rename(nativeFileName(from).c_str(), nativeFileName(to).c_str()) == 0;
}

// The two entries swap their names in one step; false, with errno, when they could not (a
// file system without the exchange gives EINVAL).
bool exchanged(const std::string& one, const std::string& other) {
    return ::renameat2(AT_FDCWD, nativeFileName(one).c_str(), AT_FDCWD,
                       nativeFileName(other).c_str(), RENAME_EXCHANGE) == 0;
}

// Creates the file, which must be new, and leaves it open in `out` when one is given; false
// with errno when it could not.
bool createTemporary(const std::string& path, std::ofstream* out) {
    if (out)
        return openNewOutputFile(*out, path);
    std::FILE* created = std::fopen(nativeFileName(path).c_str(), "wx");
    if (!created)
        return false;
    std::fclose(created);
    return true;
}

// Removes the files (removeOutputFile), several at once when there are many: removing an old
// result that is on the disk waits for the disk (on a file system that discards freed blocks
// at once, half a millisecond a file), and those waits overlap. The few files of a pass of one
// run go on the worker alone: starting and joining the threads for them took longer than the
// waits they saved (a job of a thousand such passes ran 15 % slower).
void removeFiles(const std::vector<std::string>& files) {
    constexpr std::size_t helpers = 3;
    constexpr std::size_t enoughForHelpers = 64;
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < files.size(); i = next++)
            removeOutputFile(files[i]);
    };
    std::vector<std::thread> threads;
    if (files.size() >= enoughForHelpers) {
        try {
            while (threads.size() < helpers)
                threads.emplace_back(work);
        } catch (const std::system_error&) {
            // No thread to be had: the files are removed by the ones there are.
        }
    }
    work();
    for (std::thread& thread : threads)
        thread.join();
}

// Whether the file name is one the staging makes: ".zandor-", a number, ".tmp".
bool isTemporaryName(const std::string& name) {
    const std::string head = ".zandor-";
    const std::string tail = ".tmp";
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const auto digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string folderOf(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}
} // namespace

void PassStaging::removeLeftovers(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator entry(nativeFileName(folder), ec), end; !ec && entry != end;
         entry.increment(ec)) {
        // The names are plain ASCII, the same as setting text and as file names.
        const std::string name = entry->path().filename().string();
        if (isTemporaryName(name))
            files.push_back(folder + "/" + name);
    }
    removeFiles(files); // regular files and links only: a folder of such a name stays
}

PassStaging::~PassStaging() {
    clear();
}

std::string PassStaging::makeTemporary(const std::string& path, std::ofstream* out) {
    const std::string folder = folderOf(path);
    // A few names are tried: one held by a folder or a FIFO is passed over, never removed.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string name = folder + "/.zandor-" + std::to_string(++counter) + ".tmp";
        bool created = createTemporary(name, out);
        if (!created && errno == EEXIST) {
            // Left by a run that was killed: the folder's lock says no other run writes here.
            removeOutputFile(name);
            created = createTemporary(name, out);
        }
        if (created)
            return name;
        if (errno != EEXIST)
            return std::string();
    }
    return std::string();
}

bool PassStaging::create(std::ofstream& out, const std::string& path) {
    discard(path);
    bool unnamable = false;
    if (standingAt(path, unnamable) == Standing::Other || unnamable)
        return false;
    Entry entry;
    entry.path = path;
    entry.temp = makeTemporary(path, &out);
    if (entry.temp.empty())
        return false;
    paths.insert(path);
    entries.push_back(std::move(entry));
    return true;
}

std::string PassStaging::stagedPath(const std::string& path) const {
    // The writers ask for the file they have just staged: the last one.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->path == path)
            return entry->temp;
    }
    return std::string();
}

void PassStaging::removeAtCommit(const std::string& path) {
    discard(path);
    Entry entry;
    entry.path = path;
    paths.insert(path);
    entries.push_back(std::move(entry));
}

void PassStaging::discard(const std::string& path) {
    if (paths.erase(path) == 0)
        return;
    const auto first = std::remove_if(entries.begin(), entries.end(), [&](const Entry& entry) {
        if (entry.path != path)
            return false;
        if (!entry.temp.empty())
            removeOutputFile(entry.temp);
        return true;
    });
    entries.erase(first, entries.end());
}

void PassStaging::discardAll() {
    clear();
}

void PassStaging::clear() {
    std::vector<std::string> files;
    for (Entry& entry : entries) {
        if (!entry.temp.empty())
            files.push_back(std::move(entry.temp));
        if (!entry.aside.empty())
            files.push_back(std::move(entry.aside));
    }
    entries.clear();
    paths.clear();
    counter = 0;
    removeFiles(files);
}

bool PassStaging::commitEntry(Entry& entry) {
    bool unnamable = false;
    const Standing at = standingAt(entry.path, unnamable);
    const bool isNew = !entry.temp.empty();
    // Nothing of the name to remove, or a folder, FIFO or device, which is never removed.
    if (at != Standing::Replaceable && !isNew)
        return true;
    if (at == Standing::Other || unnamable)
        return false;
    if (at == Standing::Replaceable && isNew) {
        // In one step the new file takes the name and the old one its temporary name.
        if (exchanged(entry.temp, entry.path)) {
            entry.aside = std::move(entry.temp);
            entry.temp.clear();
            entry.step = Step::Exchanged;
            return true;
        }
        if (errno != EINVAL && errno != ENOSYS)
            return false;
    }
    if (at == Standing::Replaceable) {
        // The old file waits under a name of the pass until every new file has its name.
        entry.aside = makeTemporary(entry.path, nullptr);
        if (entry.aside.empty() || !renamed(entry.path, entry.aside))
            return false;
        entry.step = Step::OldAside;
    }
    if (isNew) {
        if (!renamed(entry.temp, entry.path))
            return false;
        entry.temp.clear();
        entry.step = Step::Placed;
    }
    return true;
}

void PassStaging::undo(Entry& entry) {
    if (entry.step == Step::None)
        return;
    const bool exchangedBack = entry.step == Step::Exchanged && exchanged(entry.aside, entry.path);
    entry.step = Step::None;
    // Else the new file is back under its temporary name, which goes with the rest.
    if (exchangedBack)
        return;
    if (entry.aside.empty())
        removeOutputFile(entry.path); // the new file, where there was none
    else if (renamed(entry.aside, entry.path))
        entry.aside.clear(); // the old file is back, over the new one when it had its name
}

bool PassStaging::commit() {
    failureText.clear();
    std::size_t done = 0;
    while (done < entries.size() && commitEntry(entries[done]))
        ++done;
    if (done < entries.size()) {
        failureText = writeFailureText(entries[done].path);
        for (std::size_t i = done + 1; i-- > 0;)
            undo(entries[i]);
        clear();
        return false;
    }
    clear(); // the old files, set aside
    return true;
}
