// The errors-file reader of the errors page: the text counted as a stream and as a file of the
// output folder, the page's table of the counts, and the tracker's flag texts of every line.
#include "fuzz/FuzzSupport.h"
#include "results/ErrorCounts.h"
#include "results/ErrorTable.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = zandor_fuzz::text(data, size);
    std::istringstream in(bytes);
    ErrorCounts counts;
    counts.read(in);
    errorTable(counts);
    for (int code = 0; code < ZDErrors::NumCodes; ++code)
        counts.count(code);

    const QString path = zandor_fuzz::writeScratchFile("fuzz.err", bytes);
    ErrorCounts fromFile;
    fromFile.readFile(zandor_fuzz::encodedPath(path));

    std::istringstream lines(bytes);
    std::string line;
    while (std::getline(lines, line))
        errorFlagTexts(line);
    return 0;
}
