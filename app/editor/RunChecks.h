#pragma once
// The checks that Add Run makes on a new run before it enters the runs table, in the
// order the user meets them, and the refusal of a name that no run setting can hold.
// Plain values, no widgets; GUI thread.
#include <QString>
#include <QStringList>

#include <vector>

namespace RunChecks {

enum class Problem { None, DuplicateRun, NoName, DuplicateName, NoTagFile, NoObsFile, NotLatin1 };

struct Result {
    Problem problem = Problem::None;
    int row = -1;    // DuplicateRun: the row (from 0) of the run with the same four files
    int column = -1; // NotLatin1: the field (0 name, 1 to 4 the files) and its text
    QString text{};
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
// the runs list and drop this run and every later one at the next load. So is a name or
// file name with a character beyond Latin-1, which the run settings cannot hold.
Result check(const std::vector<Run>& runs, const Run& candidate);

// The name of a runs-table column as the Run config group labels it ("Tag file").
QString columnField(int column);

// The information box text for a name that holds a character no run setting can hold:
// it names the field ("Input folder"), the name and the first such character.
QString notLatin1Message(const QString& field, const QString& name);

} // namespace RunChecks
