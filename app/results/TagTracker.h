#pragma once
// What the tag tracker finds about one PIT tag, without widgets: the lines of a file that
// hold the code, the events (release, detections, recaptures, mortality) that the matching
// lines of a run's input files give, and the column labels of the capture-history table.
// GUI thread; the Results Manager's tracker page owns one search per tracking request.
#include "config/RunRecord.h"

#include <map>
#include <string>
#include <vector>

class RunInfoDocument;

// One row of a run's event table.
struct TrackerEvent {
    std::string site;
    std::string coil;
    double date = -1; // Julian date as the input record holds it; the sort key
    std::string detector;
    std::string outcome;
    std::string source; // the input file name as the run record gives it
};

// The lines of the file that hold the code anywhere and do not start with "#", in file
// order, each without its line end (a carriage return before the line feed is dropped).
// A path that is no regular file or does not open gives none; a line longer than the
// line reader's bound is never found. The file is read once, in large blocks.
std::vector<std::string> grepLines(const std::string& path, const std::string& code);

// The matching lines of each file searched during one tracking request, so that a file
// named by both the summary and the details is read once.
class LineSearch {
public:
    const std::vector<std::string>& lines(const std::string& path, const std::string& code);
    void clear() { found.clear(); }

private:
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> found;
};

// The input files of a run, in the order the tracker searches them.
enum class TrackerInput { Tagging, Interrogation, Recapture, Mortality };

// The events of the matching lines of one input file, each line read as it stands by the
// line reader into the file's record. Detections take detector and outcome from the sites
// configuration; an unknown detector leaves both empty.
std::vector<TrackerEvent> trackerEvents(TrackerInput input, const std::vector<std::string>& lines,
                                        const std::string& source);

// Sorts events by date, earliest first; events of the same date keep their order.
void sortTrackerEvents(std::vector<TrackerEvent>& events);

// The header labels of the capture-history table of `columns` columns, from the run-info
// document (its own siteRel, numMainSites, sites and output format). Fewer labels than
// columns leave the last columns unlabelled; labels beyond `columns` are dropped.
std::vector<std::string> captureHistoryLabels(const RunInfoDocument& doc, int columns);
