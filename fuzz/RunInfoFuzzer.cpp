// The run-info file reader: the text parsed as it is, and the same text as a file of the
// output folder loaded by its pass name; then every question the results pages ask.
#include "config/ZandorSettings.h"
#include "engine/RunInfoDocument.h"
#include "fuzz/FuzzSupport.h"

namespace {
void askEverything(const RunInfoDocument& document) {
    document.isCombined();
    document.dataDir();
    document.outDir();
    document.numMainSites();
    document.outputFormat();
    document.siteRel();
    document.runs();
    document.runNames();
    document.obsFiles();
    document.tagFiles();
    document.recapFiles();
    document.mortFiles();
    document.allSites();
    document.elementText("version");
    document.elementText("prefix");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ZandorSettings& settings = ZandorSettings::instance();
    settings.setDefaults(true);
    settings.set(ZandorSettings::OutputDir, zandor_fuzz::encodedPath(zandor_fuzz::scratchFolder()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = zandor_fuzz::text(data, size);
    RunInfoDocument& document = RunInfoDocument::instance();
    if (document.parse(bytes))
        askEverything(document);

    zandor_fuzz::writeScratchFile("fuzz.cfg", bytes);
    if (document.load("fuzz"))
        askEverything(document);
    return 0;
}
