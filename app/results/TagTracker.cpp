#include "app/results/TagTracker.h"

#include "config/DetectorSpec.h"
#include "config/InputFile.h"
#include "config/LineReader.h"
#include "config/SitesConfig.h"
#include "config/TextHelpers.h"
#include "engine/HistoryCodeTable.h"
#include "engine/RunInfoDocument.h"
#include "engine/ZDObs.h"
#include "engine/ZDRecap.h"
#include "engine/ZDTag.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>

namespace {
// Read between two pauses of a search: a few milliseconds of reading and matching.
constexpr long long linesPerPause = 4096;
constexpr std::size_t bytesPerPause = std::size_t(8) << 20;

// Julian dates are finite; one that is not sorts last, so that the order stays strict.
double sortKey(double date) {
    return std::isnan(date) ? std::numeric_limits<double>::infinity() : date;
}
} // namespace

LineMatches searchLines(std::istream& in, const std::string& code, std::size_t keep,
                        const LineVisitor& each, const std::function<void()>& pause) {
    LineMatches found;
    if (code.empty())
        return found;
    LineReader reader(in);
    std::string_view line;
    long long lineNumber = 0;
    long long linesSincePause = 0;
    std::size_t bytesSincePause = 0;
    while (reader.next(line)) {
        ++lineNumber;
        bytesSincePause += reader.overlong() ? LineReader::maxLineLength : line.size() + 1;
        if (pause && (++linesSincePause == linesPerPause || bytesSincePause >= bytesPerPause)) {
            linesSincePause = 0;
            bytesSincePause = 0;
            pause();
        }
        // An overlong line comes empty and is never found.
        line = withoutCarriageReturn(line);
        if (line.empty() || line.front() == '#' || line.find(code) == std::string_view::npos)
            continue;
        ++found.matched;
        if (found.lines.size() < keep)
            found.lines.emplace_back(line);
        if (each)
            each(line);
    }
    if (reader.failed()) {
        found.readError = true;
        found.failedLine = lineNumber + 1;
    }
    return found;
}

LineMatches searchFile(const std::string& path, const std::string& code, std::size_t keep,
                       const LineVisitor& each, const std::function<void()>& pause) {
    // A folder, FIFO or device is no file of matching lines: a FIFO would block the
    // window until a writer came, /dev/zero would be read for ever.
    std::ifstream in;
    if (code.empty() || !openInputFile(in, path))
        return LineMatches();
    return searchLines(in, code, keep, each, pause);
}

std::vector<std::string> grepLines(const std::string& path, const std::string& code) {
    return searchFile(path, code, std::numeric_limits<std::size_t>::max()).lines;
}

const LineMatches& LineSearch::lines(const std::string& path, const std::string& code,
                                     std::size_t keep, const LineVisitor& each) {
    const auto key = std::make_pair(path, code);
    auto it = found.find(key);
    if (it != found.end()) {
        const LineMatches& known = it->second;
        const bool enough = known.complete() || known.lines.size() >= keep;
        if (known.readError || (enough && !each))
            return known;
        if (known.complete()) {
            for (const std::string& line : known.lines)
                each(line);
            return known;
        }
        keep = std::max(keep, known.lines.size());
    }
    LineMatches matches = searchFile(path, code, keep, each, pause);
    if (it == found.end())
        it = found.emplace(key, std::move(matches)).first;
    else
        it->second = std::move(matches);
    return it->second;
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
        event.coil = obs.coils();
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
        event.detector = input == TrackerInput::Recapture ? "RECAPTURE" : "MORTALITY";
        break;
    }
    }
    return event;
}

void EarliestEvents::add(TrackerEvent event) {
    ++added;
    if (keep == 0)
        return;
    kept.emplace_back(added, std::move(event));
    // Cut back whenever twice the kept number have gathered: each event is sorted about
    // once, and no more than 2 * keep are ever held.
    if (kept.size() >= 2 * keep)
        cut();
}

void EarliestEvents::cut() {
    auto earlier = [](const std::pair<long long, TrackerEvent>& a,
                      const std::pair<long long, TrackerEvent>& b) {
        const double da = sortKey(a.second.date);
        const double db = sortKey(b.second.date);
        return da < db || (da == db && a.first < b.first);
    };
    if (kept.size() > keep) {
        std::nth_element(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(keep), kept.end(),
                         earlier);
        kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(keep), kept.end());
    }
    std::sort(kept.begin(), kept.end(), earlier);
}

std::vector<TrackerEvent> EarliestEvents::take() {
    cut();
    std::vector<TrackerEvent> events;
    events.reserve(kept.size());
    for (auto& item : kept)
        events.push_back(std::move(item.second));
    kept.clear();
    return events;
}

std::vector<std::string> captureHistoryLabels(const RunInfoDocument& doc, int columns) {
    std::vector<std::string> labels = {"Tag ID"};
    const bool tallen = doc.outputFormat() == "TALLEN";
    if (!tallen)
        labels.push_back("rel");
    std::vector<std::string> sites = doc.juvenileSites();
    const std::size_t juvenile = sites.size();
    for (const std::string& site : doc.adultSites())
        sites.push_back(site);
    // The columns are those the capture-history writer lays out: with the run's own site
    // release the first site is the release and no column; then numMainSites columns of one
    // site each and one combined column for the rest (every site its own column when
    // numMainSites is negative or covers them all).
    const std::size_t skip = doc.siteRel() && !sites.empty() ? 1 : 0;
    const std::size_t columnSites = sites.size() - skip;
    const std::size_t mainSites =
        doc.numMainSites() < 0 ? columnSites : static_cast<std::size_t>(doc.numMainSites());
    std::string label;
    for (std::size_t i = 0; i < columnSites; ++i) {
        const std::size_t position = skip + i; // in the whole list, juvenile sites first
        if (i <= mainSites)
            label = sites[position];
        else
            label += "+" + sites[position];
        if (position >= juvenile)
            label += "a";
        if (i < mainSites)
            labels.push_back(label);
    }
    if (columnSites > mainSites)
        labels.push_back(label);
    // Every column after the sites holds an individual covariate.
    if (!tallen)
        for (int i = 1; static_cast<int>(labels.size()) < columns; ++i)
            labels.push_back("icov " + std::to_string(i));
    if (static_cast<int>(labels.size()) > columns)
        labels.resize(static_cast<std::size_t>(std::max(columns, 0)));
    return labels;
}
