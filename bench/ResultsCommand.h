#pragma once
// zandor-bench results: builds every page of the Results Manager for one group offscreen, as
// a user switching through the tabs would, and measures each build. Prints one line per
// page
//   <page> seconds=<wall time>
// (summary, data, errors, travelTime, cjs, tracker; the tracker on the first tag of the
// group's capture-history file with details on, or on the code given by --tag), then
//   tracker longest_wait=<seconds>
// (the longest time the window went without handling events while the tracker built its
// page) and seconds=<the whole>. Exit status 0 when every page was built, 1 when one was
// not, 2 for a bad command line.
//
// With --export DIR the texts that the page's save and export actions write go into DIR
// under the names their save dialogs propose: <group>_cjs_data.csv, <group>_covar.txt,
// <group>_cjs.csv, <group>_travelTime.csv and <group>_tt_data.csv. A group of several
// runs writes one travel-time export per run, <group>_<run>_tt_data.csv. Each page's view
// goes there as HTML too, <group>_<page>.html, the Cormack-Jolly-Seber page in its four
// layouts (<group>_cjs_separate_lambda.html, ..._one_nolambda.html and so on).
#include <QString>

#include <string>

class ResultsCommand {
public:
    // `sitesPath` may be empty: the sites' codes then stand for their short names.
    // `tag` may be empty: the tracker then follows the first tag of the capture histories.
    ResultsCommand(const QString& outputFolder, const QString& group, const QString& exportDir,
                   const QString& sitesPath, const QString& tag);

    int execute();

    // The command line after "results"; builds the application object the windows need.
    static int main(int argc, char** argv);
    // The first tag id of a capture-history file; empty when it has none or cannot be read.
    static QString firstTag(const std::string& path);

private:
    QString outputFolder;
    QString group;
    QString exportDir;
    QString sitesPath;
    QString tag;
};
