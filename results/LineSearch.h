#pragma once
// The tag tracker's search of a file, without widgets: the lines that hold a PIT-tag code.
// GUI thread; the tracker page owns one LineSearch per tracking request.
//
// A short code ("3D9") or a shed tag lying in a detector matches hundreds of thousands of
// lines: the search counts them all but keeps only the first few, so that the page holds
// and lays out a bounded number of rows.
#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What the search of one file found.
struct LineMatches {
    long long matched = 0;          // the lines that hold the code
    std::vector<std::string> lines; // the first of them, as many as the search kept
    bool readError = false;         // the file could not be read to its end
    long long failedLine = 0;       // the line the read error came at
    bool complete() const { return static_cast<long long>(lines.size()) == matched; }
};

using LineVisitor = std::function<void(std::string_view)>;

// Searches a stream line by line, through the line reader, for the lines that hold the code
// anywhere and do not start with "#"; each line without its line end (a carriage return
// before the line feed is dropped), a line longer than the line reader's bound never found.
// Keeps the first `keep` of them and hands every one to `each` when it is set. `pause` is
// called after every few thousand lines read, so that the window can handle its events
// meanwhile; it may throw to end the search. A read error ends the search with readError
// set: the lines before it are not all of the file.
LineMatches searchLines(std::istream& in, const std::string& code, std::size_t keep,
                        const LineVisitor& each = {}, const std::function<void()>& pause = {});
// The same for a file; a path that is no regular file or does not open gives no matches.
LineMatches searchFile(const std::string& path, const std::string& code, std::size_t keep,
                       const LineVisitor& each = {}, const std::function<void()>& pause = {});
// Every matching line of a file, in file order.
std::vector<std::string> grepLines(const std::string& path, const std::string& code);

// The matches of each file searched during one tracking request, so that a file named by
// both the summary and the details is read once.
class LineSearch {
public:
    // Called between blocks of lines of every search (searchLines).
    std::function<void()> pause;

    // The matches of the file, with at least the first `keep` lines kept where it has as
    // many. A file searched before during the request is read again only when `each` needs
    // lines that were not kept; otherwise `each` gets the kept lines.
    const LineMatches& lines(const std::string& path, const std::string& code, std::size_t keep,
                             const LineVisitor& each = {});
    void clear() { found.clear(); }

private:
    std::map<std::pair<std::string, std::string>, LineMatches> found;
};
