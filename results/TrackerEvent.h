#pragma once
// One row of the tag tracker's event table of a run, without widgets: the release, a
// detection, a recapture or the mortality of a tag, read from a matching line of one of
// the run's input files, and the cells of its row. Plain values and functions; GUI thread.
#include "config/RunRecord.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct TrackerEvent {
    std::string site;
    std::string coil;
    double date = -1; // Julian date as the input record holds it; the sort key
    std::string detector;
    std::string outcome;
    std::string source; // the input file name as the run record gives it
};

// The input files of a run, in the order the tracker searches them.
enum class TrackerInput { Tagging, Interrogation, Recapture, Mortality };

// The run's input files in search order, each with its kind; a file named "none" (no
// recapture or mortality file) is left out.
std::vector<std::pair<TrackerInput, std::string>> trackerInputs(const RunRecord& run);

// The event of one matching line of an input file, the line read as it stands by the line
// reader into the file's record. Detections take detector and outcome from the sites
// configuration; an unknown detector leaves both empty.
TrackerEvent trackerEvent(TrackerInput input, std::string_view line, const std::string& source);

// The heads of the event table and the cells of an event's row under them: the site, the
// date as DateTime prints it, the outcome, the detector, the coil and the source file.
std::vector<std::string> trackerEventHeads();
std::vector<std::string> trackerEventCells(const TrackerEvent& event);
