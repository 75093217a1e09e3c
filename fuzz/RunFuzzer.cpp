// The whole run of one pass: a small sites configuration, run configuration and tagging,
// recapture and mortality files stay fixed; the interrogation file is the input. What the
// pass writes must read back: its capture-history file through the reader and its
// run-info file through the document.
#include "config/ProgramVersion.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"
#include "engine/RunInfoDocument.h"
#include "engine/RunProcessor.h"
#include "engine/ZDOutputMaker.h"
#include "fuzz/FuzzSupport.h"
#include "results/DravoData.h"
#include "results/ErrorObject.h"

#include <QDir>

#include <cstdio>
#include <fstream>

namespace {
// Larger interrogation files only repeat what small ones show, more slowly.
constexpr std::size_t maxInputSize = 4096;

class QuietSink : public ZDOutputMaker {
public:
    void message(const std::string&, int) override {}
};

// The one pass, as the worker would read it from the run configuration.
PassSettings& pass() {
    static PassSettings settings;
    return settings;
}

void copyFixed(const QString& name, const QString& folder) {
    const QString target = folder + "/" + name;
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(ZANDOR_FUZZ_RUN_DATA "/") + name, target))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const QString data = zandor_fuzz::scratchFolder() + "/data";
    const QString out = zandor_fuzz::scratchFolder() + "/out";
    QDir().mkpath(data);
    QDir().mkpath(out);
    for (const char* name : {"run1.tag", "run1.rcp", "run1.mrt"})
        copyFixed(QString::fromLatin1(name), data);

    if (!SitesConfig::instance().load(QStringLiteral(ZANDOR_FUZZ_RUN_DATA "/sites_config.txt")))
        std::abort();
    // As the main window loads a run configuration: clear, load, then the defaults.
    ZandorSettings& settings = ZandorSettings::instance();
    settings.setDefaults(true);
    settings.clearUnfixed();
    settings.load(ZANDOR_FUZZ_RUN_DATA "/run.zdc");
    settings.setDefaults(false);
    settings.set(ZandorSettings::DataDir, zandor_fuzz::encodedPath(data));
    settings.set(ZandorSettings::OutputDir, zandor_fuzz::encodedPath(out));
    std::vector<RunRecord> runs;
    settings.allRuns(runs);
    if (runs.size() != 1)
        std::abort();
    pass() = readPassSettings(settings, "run1", runs, programVersion);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > maxInputSize)
        return 0;
    zandor_fuzz::writeScratchFile("data/run1.obs", zandor_fuzz::text(data, size));

    QuietSink sink;
    RunProcessor processor(&sink);
    processor.processRun(pass());
    if (processor.isCanceled())
        return 0;

    std::ifstream capture(pass().captureHistories.path("run1"), std::ios::binary);
    if (!capture)
        std::abort(); // a pass that ends without a cancel has written its file
    try {
        dravo::DravoData file(capture, "run1.ch");
    } catch (const ErrorObject& error) {
        std::fprintf(stderr, "the capture-history file does not read back: %s\n",
                     error.what().c_str());
        std::abort();
    }
    if (!RunInfoDocument::instance().load("run1"))
        std::abort();
    return 0;
}
