// The tag tracker's search of a file: the first line of the input is the code searched for,
// the rest the file. The lines found are searched again through the tracker's cache, with
// fewer kept and then more, and each is read as the tracker reads a line of every input file.
#include "fuzz/FuzzSupport.h"
#include "results/LineSearch.h"
#include "results/TrackerEvent.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = zandor_fuzz::text(data, size);
    const std::size_t end = bytes.find('\n');
    const std::string code = bytes.substr(0, end);
    const std::string file = end == std::string::npos ? std::string() : bytes.substr(end + 1);

    std::istringstream in(file);
    const LineMatches found = searchLines(in, code, 4);
    for (const std::string& line : found.lines)
        for (const TrackerInput input : {TrackerInput::Tagging, TrackerInput::Interrogation,
                                         TrackerInput::Recapture, TrackerInput::Mortality})
            trackerEventCells(trackerEvent(input, line, "fuzz"));

    const std::string path =
        zandor_fuzz::encodedPath(zandor_fuzz::writeScratchFile("fuzz.obs", file));
    LineSearch search;
    search.lines(path, code, 2);
    search.lines(path, code, 8, [](std::string_view) {});
    grepLines(path, code);
    return 0;
}
