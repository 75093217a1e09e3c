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
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace {
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Appends the line around a match unless it is a comment or longer than the line bound;
// returns where the search goes on.
std::size_t takeLine(std::string_view text, std::size_t match, std::vector<std::string>& out) {
    const std::size_t newline = text.rfind('\n', match);
    const std::size_t begin = newline == std::string_view::npos ? 0 : newline + 1;
    std::size_t end = text.find('\n', match);
    if (end == std::string_view::npos)
        end = text.size();
    std::string_view line = text.substr(begin, end - begin);
    if (line.size() > LineReader::maxLineLength)
        return end;
    line = withoutCarriageReturn(line);
    if (!line.empty() && line.front() != '#')
        out.emplace_back(line);
    return end;
}
} // namespace

std::vector<std::string> grepLines(const std::string& path, const std::string& code) {
    std::vector<std::string> out;
    // A folder, FIFO or device is no file of matching lines: a FIFO would block the
    // window until a writer came, /dev/zero would be read for ever.
    if (code.empty() || !isRegularFile(path))
        return out;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return out;
    // Blocks of 256 KB; the bytes after the last line feed of a block wait for the next
    // one, so a match never straddles two blocks. A line that outgrows the line bound is
    // dropped and read past, so the buffer never holds much more than the bound of it.
    const std::size_t blockSize = 256u << 10;
    std::string buffer;
    std::size_t kept = 0;
    bool skipping = false; // the rest of an overlong line is still to be read past
    for (;;) {
        buffer.resize(kept + blockSize);
        const std::size_t got = std::fread(&buffer[kept], 1, blockSize, file.get());
        const bool atEnd = got < blockSize;
        const std::size_t size = kept + got;
        const std::string_view bytes(buffer.data(), size);
        std::size_t start = 0;
        if (skipping) {
            const std::size_t newline = bytes.find('\n');
            if (newline == std::string_view::npos) {
                if (atEnd)
                    break;
                kept = 0;
                continue;
            }
            skipping = false;
            start = newline + 1;
        }
        std::size_t usable = size;
        if (!atEnd) {
            const std::size_t lastNewline = bytes.rfind('\n');
            usable = lastNewline == std::string_view::npos || lastNewline < start ? start
                                                                                  : lastNewline + 1;
        }
        const std::string_view text = bytes.substr(start, usable - start);
        for (std::size_t at = text.find(code); at != std::string_view::npos;
             at = text.find(code, at))
            at = takeLine(text, at, out);
        if (atEnd)
            break;
        kept = size - usable;
        if (kept > LineReader::maxLineLength) {
            skipping = true;
            kept = 0;
        } else {
            std::memmove(&buffer[0], &buffer[usable], kept);
        }
    }
    return out;
}

const std::vector<std::string>& LineSearch::lines(const std::string& path,
                                                  const std::string& code) {
    const auto key = std::make_pair(path, code);
    auto it = found.find(key);
    if (it == found.end())
        it = found.emplace(key, grepLines(path, code)).first;
    return it->second;
}

std::vector<TrackerEvent> trackerEvents(TrackerInput input, const std::vector<std::string>& lines,
                                        const std::string& source) {
    std::vector<TrackerEvent> events;
    for (const std::string& line : lines) {
        TrackerEvent event;
        event.source = source;
        // A fresh record per line: the line is used as read, whatever the line reader
        // thought of the lines before it.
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
        events.push_back(std::move(event));
    }
    return events;
}

void sortTrackerEvents(std::vector<TrackerEvent>& events) {
    std::stable_sort(events.begin(), events.end(),
                     [](const TrackerEvent& a, const TrackerEvent& b) { return a.date < b.date; });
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
