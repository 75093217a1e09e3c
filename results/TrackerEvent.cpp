/*
 * Turns the lines of a run's input files into rows of the tag tracker's event table. trackerInputs
 * lists the run's files that exist, and trackerEvent reads one line with the record type that
 * matches its kind of file. trackerEventHeads and trackerEventCells give six columns each, in the
 * same order, so the cells of a row line up with the heads.
 */
#include "results/TrackerEvent.h"

#include "config/DateTime.h"
#include "config/DetectorSpec.h"
#include "config/SitesConfig.h"
#include "engine/HistoryCodeTable.h"
#include "engine/ZDObs.h"
#include "engine/ZDRecap.h"
#include "engine/ZDTag.h"

#include <sstream>

std::vector<std::pair<TrackerInput, std::string>> trackerInputs(const RunRecord& run) {
    // Pointers into the run record defer copying a file name until it is kept; the order of this
    // array is the search order the tracker uses.
    const std::pair<TrackerInput, const std::string*> inputs[] = {
        {TrackerInput::Tagging, &run.tagFile},
        {TrackerInput::Interrogation, &run.obsFile},
        {TrackerInput::Recapture, &run.recapFile},
        {TrackerInput::Mortality, &run.mortFile}};
    std::vector<std::pair<TrackerInput, std::string>> files;
    for (const auto& [input, file] : inputs)
        if (*file != "none")
            files.emplace_back(input, *file);
    return files;
}

TrackerEvent trackerEvent(TrackerInput input, std::string_view line, const std::string& source) {
    TrackerEvent event;
    event.source = source;
    // A fresh record per line: the line is used as read, whatever the line reader thought
    // of the lines before it.
    switch (input) {
    case TrackerInput::Tagging: {
        ZDTag tag;
        tag.readLine(line);
        event.site = tag.releaseSite;
        event.date = tag.releaseDate;
        event.detector = "RELEASE";
        break;
    }
    case TrackerInput::Interrogation: {
        ZDObs obs;
        obs.readLine(line);
        event.site = obs.site;
        event.date = obs.time;
        // The coil string is stored even when no detector matches below, so an unknown detector
        // still shows its coils.
        event.coil = obs.coils();
        // The lookup needs site, coils and time together; a null result leaves detector and
        // outcome empty, and the outcome is the one-letter code of the detector type.
        if (const DetectorSpec* detector =
                SitesConfig::instance().findDetector(obs.site, obs.coils(), obs.time)) {
            event.detector = detector->name;
            event.outcome = std::string(1, HistoryCodeTable::typeLetter(detector->type));
        }
        break;
    }
    case TrackerInput::Recapture:
    case TrackerInput::Mortality: {
        ZDRecap recap;
        recap.readLine(line);
        event.site = recap.site;
        event.date = recap.date;
        // Recapture and mortality lines share the ZDRecap layout, so only the detector label tells
        // the two apart.
        event.detector = input == TrackerInput::Recapture ? "RECAPTURE" : "MORTALITY";
        break;
    }
    }
    return event;
}

std::vector<std::string> trackerEventHeads() {
    return {"Site", "Obs Date", "Outcome", "Detector", "Coil", "Source"};
}

std::vector<std::string> trackerEventCells(const TrackerEvent& event) {
    std::ostringstream date;
    // The Julian date is printed through DateTime's stream operator rather than as a raw number.
    date << DateTime(event.date);
    // The cells must stay in the same order as trackerEventHeads, or the cells fall under the
    // wrong heads.
    return {event.site, date.str(), event.outcome, event.detector, event.coil, event.source};
}
