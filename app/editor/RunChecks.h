#pragma once
// The checks that Add Run makes on a new run before it enters the runs table, in the
// order the user meets them. Plain values, no widgets; GUI thread.
#include <QString>
#include <QStringList>

#include <vector>

namespace RunChecks {

enum class Problem { None, DuplicateRun, NoName, DuplicateName, NoTagFile, NoObsFile };

struct Result {
    Problem problem = Problem::None;
    int row = -1; // DuplicateRun: the row (from 0) of the run with the same four files
    // The information box text; empty for None.
    QString message() const;
};

// A run as the table holds it: name, tagging, interrogation, recapture, mortality file.
using Run = QStringList;

// The first run (from 0) with the candidate's four files, or -1.
int findRunRow(const std::vector<Run>& runs, const Run& candidate);
// A run has exactly this population name.
bool hasPopulation(const std::vector<Run>& runs, const QString& name);

// The first problem of the candidate against the runs defined (all comparisons exact).
// An empty tagging or interrogation file is refused: stored, the empty value would end
// the runs list and drop this run and every later one at the next load.
Result check(const std::vector<Run>& runs, const Run& candidate);

} // namespace RunChecks
