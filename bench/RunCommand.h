#pragma once
// zandor-bench run: processes a run configuration in-process as the main window's Run
// does, and measures it. The last line of its output is
//   rows=<interrogation rows> seconds=<wall time> rows_per_s=<rate>
//   peak_rss_mb=<peak resident memory> wc_ratio=<wall time / time of wc -l on the files>
// (on one line). Exit status 0 after Finished, 1 after Canceled, 2 when the run cannot
// start (the study does not load, its settings fail their check or an input file cannot be
// read).
#include <QString>

class RunCommand {
public:
    // `sitesPath` empty: "sites_config.txt" beside the run configuration.
    RunCommand(const QString& configPath, const QString& sitesPath);

    int execute();

    // Loads the run configuration into the run settings, with the working folder its folder,
    // and the sites configuration (`sitesPath` empty: "sites_config.txt" beside the run
    // configuration), as Run would find them. Sets the program's identity first. Prints why
    // and returns false when the study cannot be run, as Run would refuse it.
    static bool loadStudy(const QString& configPath, const QString& sitesPath);

private:
    // Lines of the interrogation files of every run, as wc -l counts them; only regular
    // files are read (a device or a FIFO would never end).
    static long long countLines(const QStringList& files);
    // Seconds that wc -l takes over the regular files among them: the fastest of a few runs
    // (warm cache); negative when there is none or wc cannot be run.
    static double wcSeconds(const QStringList& files);

    QString configPath;
    QString sitesPath;
};
