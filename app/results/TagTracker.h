#pragma once
// What the tag tracker finds about one PIT tag, without widgets: the lines of a file that
// hold the code, the events (release, detections, recaptures, mortality) that the matching
// lines of a run's input files give, and the column labels of the capture-history table.
// GUI thread; the Results Manager's tracker page owns one search per tracking request.
//
// A short code ("3D9") or a shed tag lying in a detector matches hundreds of thousands of
// lines: the search counts them all but keeps only the first few, and a run's events are
// cut to the earliest, so that the page holds and lays out a bounded number of rows.
#include "config/RunRecord.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RunInfoDocument;

// The most matching lines (or events) that one list or table of the tracker page shows, and
// the most that the whole page shows; the page says how many matched and how many it shows.
constexpr std::size_t trackerRowsPerList = 300;
constexpr std::size_t trackerRowsPerPage = 1500;

// One row of a run's event table.
struct TrackerEvent {
    std::string site;
    std::string coil;
    double date = -1; // Julian date as the input record holds it; the sort key
    std::string detector;
    std::string outcome;
    std::string source; // the input file name as the run record gives it
};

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

// The input files of a run, in the order the tracker searches them.
enum class TrackerInput { Tagging, Interrogation, Recapture, Mortality };

// The event of one matching line of an input file, the line read as it stands by the line
// reader into the file's record. Detections take detector and outcome from the sites
// configuration; an unknown detector leaves both empty.
TrackerEvent trackerEvent(TrackerInput input, std::string_view line, const std::string& source);

// The earliest of the events given to it, at most `keep`, by date; events of the same date
// keep the order they came in. It holds little more than `keep` events however many come.
class EarliestEvents {
public:
    explicit EarliestEvents(std::size_t keep) : keep(keep) {}
    void add(TrackerEvent event);
    // The number of events given.
    long long count() const { return added; }
    // The kept events, earliest first.
    std::vector<TrackerEvent> take();

private:
    void cut(); // sorts and drops all but the first `keep`

    std::size_t keep;
    long long added = 0;
    std::vector<std::pair<long long, TrackerEvent>> kept; // with the order they came in
};

// The header labels of the capture-history table of `columns` columns, from the run-info
// document (its own siteRel, numMainSites, sites and output format). Fewer labels than
// columns leave the last columns unlabelled; labels beyond `columns` are dropped.
std::vector<std::string> captureHistoryLabels(const RunInfoDocument& doc, int columns);
