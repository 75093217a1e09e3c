/*
 * Runs a study's capture-history computation inside this process and reports how fast it went.
 * execute first calls loadStudy, which fills the ZandorSettings and SitesConfig singletons that
 * the worker reads later. It then starts a ZDComputationThread that posts its events to a
 * RunEventPrinter, and runs the application's event loop until the thread's finished signal quits
 * it. The elapsed time comes from the printer, or from the local clock when no end event arrived.
 * That time is then set against the line count of the interrogation files and the time wc -l takes
 * on them.
 */
#include "bench/RunCommand.h"

#include "bench/NumberText.h"
#include "bench/OffscreenApp.h"
#include "bench/RunEventPrinter.h"
#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/PassSettings.h"
#include "engine/ZDComputationThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Encodes the path in the local 8-bit file-name encoding and keeps every byte of the result, so
// messages and file checks use the name the file system sees.
std::string bytes(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    return std::string(name.constData(), static_cast<std::size_t>(name.size()));
}

} // namespace

RunCommand::RunCommand(const QString& configPath, const QString& sitesPath)
    : configPath(configPath), sitesPath(sitesPath) {}

bool RunCommand::loadStudy(const QString& configPath, const QString& sitesPath) {
    const QFileInfo config(configPath);
    if (!config.isFile()) {
        printLine("Unable to open run configuration \"" + bytes(configPath) + "\"");
        return false;
    }
    // A given sitesPath is made absolute here, before the working folder changes below, so a
    // relative path still means the caller's folder.
    const QString sites = sitesPath.isEmpty()
                              ? config.absoluteDir().filePath(QStringLiteral("sites_config.txt"))
                              : QFileInfo(sitesPath).absoluteFilePath();

    // The program's start-up: its identity names the settings store, and the system
    // settings rewrite the version on every start.
    QCoreApplication::setOrganizationName(QStringLiteral("WYM"));
    QCoreApplication::setApplicationName(QStringLiteral("Zandor"));
    ZDSystemSettings::instance();

    // Relative folders of the run configuration then keep their texts in the output files.
    if (!QDir::setCurrent(config.absolutePath())) {
        printLine("Unable to change into \"" + bytes(config.absolutePath()) + "\"");
        return false;
    }
    ZandorSettings& settings = ZandorSettings::instance();
    // The settings are a process-wide singleton, so values left by an earlier load are cleared
    // first. The configuration is then loaded by its bare file name, which works only because the
    // working folder is now its folder.
    settings.clearUnfixed();
    if (!settings.load(bytes(config.fileName()))) {
        printLine("Unable to load run configuration \"" + bytes(configPath) +
                  "\": " + settings.lastError);
        return false;
    }
    settings.setDefaults(false);
    if (!SitesConfig::instance().load(sites)) {
        printLine("Unable to open sites configuration \"" + bytes(sites) + "\"");
        return false;
    }

    if (settings.runCount() == 0) {
        printLine("No runs defined!");
        return false;
    }
    if (!settings.validate()) {
        printLine(settings.lastError);
        return false;
    }
    // The main window's Run refuses a job with an input file it cannot read.
    const std::string problem = readRunJob(settings, std::string()).inputProblem();
    if (!problem.empty()) {
        printLine(problem);
        return false;
    }
    return true;
}

int RunCommand::execute() {
    if (!loadStudy(configPath, sitesPath))
        return 2;
    const ZandorSettings& settings = ZandorSettings::instance();
    ZDSystemSettings& system = ZDSystemSettings::instance();

    QElapsedTimer clock;
    RunEventPrinter printer(stdout, clock);
    ZDComputationThread worker(&printer, QStringLiteral("CaptHist"));
    // The finished signal is queued to the application object, so the event loop entered below
    // returns only after the worker is done. The worker's events reach the printer through that
    // same loop.
    QObject::connect(&worker, &QThread::finished, QCoreApplication::instance(),
                     &QCoreApplication::quit, Qt::QueuedConnection);
    // The worker gets the version held by the system settings, which their creation in loadStudy
    // has just rewritten.
    worker.setVersion(system.value(ZDSystemSettings::Version).toString());
    worker.setStatus(ComputationThread::StatusOk);
    // The clock starts just before the computation, so the printer's end time covers the run alone
    // and not the loading.
    clock.start();
    worker.startComputation();
    QCoreApplication::exec();
    // exec returns on the finished signal; wait then makes sure the thread has fully stopped
    // before the printer's record is read.
    worker.wait();
    // Events posted after the end of the run (a second Canceled one) are delivered here.
    QCoreApplication::sendPostedEvents(&printer);
    const double seconds =
        printer.ended() ? printer.seconds() : double(clock.nsecsElapsed()) * 1e-9;

    QStringList files;
    // obsFiles(-1) lists the interrogation file names of every run, and each is turned into a path
    // through dataPath and fileNameOf.
    for (const std::string& name : settings.obsFiles(-1))
        files << fileNameOf(settings.dataPath(name));
    const long long rows = countLines(files);
    const double wc = wcSeconds(files);
    // For example, 2000000 rows in 4 s give rows_per_s=500000, and with wc taking 0.05 s the
    // result is wc_ratio=80.0. With no wc time the ratio prints nan, and a zero run time gives a
    // rate of 0.
    printLine("rows=" + std::to_string(rows) + " seconds=" + fixedText(seconds, 3) +
              " rows_per_s=" + fixedText(seconds > 0 ? double(rows) / seconds : 0, 0) +
              " peak_rss_mb=" + fixedText(peakResidentMegabytes(), 1) +
              " wc_ratio=" + (wc > 0 ? fixedText(seconds / wc, 1) : std::string("nan")));
    // The exit status is 0 only when the first end event was Finished; a Canceled run, or no end
    // event at all, gives 1.
    return printer.finished() ? 0 : 1;
}

// Counts newline bytes in 64 KiB reads, so a last line without a newline is not counted, just as
// wc -l does. Files that are not regular or cannot be opened add nothing.
long long RunCommand::countLines(const QStringList& files) {
    long long lines = 0;
    static char buffer[1 << 16];
    for (const QString& name : files) {
        // A device or a FIFO would be read for ever; the engine refused it anyway.
        if (!isRegularFile(bytes(name)))
            continue;
        std::FILE* file = std::fopen(QFile::encodeName(name).constData(), "rb");
        if (!file)
            continue;
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            lines += std::count(buffer, buffer + n, '\n');
        std::fclose(file);
    }
    return lines;
}

// Runs wc -l three times over the same files with its output discarded, times each run from start
// to exit, and keeps the shortest. A failed start, a crash or a non-zero exit returns -1 at once.
// The -- argument keeps a file name that begins with a dash from being read as an option.
double RunCommand::wcSeconds(const QStringList& files) {
    QStringList arguments{QStringLiteral("-l"), QStringLiteral("--")};
    for (const QString& name : files) {
        if (isRegularFile(bytes(name)))
            arguments << name;
    }
    // When only the two option arguments are left, there is no regular file to time.
    if (arguments.size() == 2)
        return -1;
    double best = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess wc;
        wc.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer clock;
        clock.start();
        wc.start(QStringLiteral("wc"), arguments);
        if (!wc.waitForFinished(-1) || wc.exitStatus() != QProcess::NormalExit ||
            wc.exitCode() != 0)
            return -1;
        const double seconds = double(clock.nsecsElapsed()) * 1e-9;
        if (best < 0 || seconds < best)
            best = seconds;
    }
    return best;
}
