#include "app/editor/RunChecks.h"

namespace RunChecks {

QString Result::message() const {
    switch (problem) {
    case Problem::DuplicateRun:
        return "Duplicate run defined at row " + QString::number(row + 1) + ".";
    case Problem::NoName:
        return "No population name given.";
    case Problem::DuplicateName:
        return "Duplicate population name found.";
    case Problem::NoTagFile:
        return "No tag file selected.";
    case Problem::NoObsFile:
        return "No interrogation file selected.";
    case Problem::None:
        break;
    }
    return QString();
}

namespace {
QString cell(const Run& run, int column) {
    return column < run.size() ? run[column] : QString();
}
} // namespace

int findRunRow(const std::vector<Run>& runs, const Run& candidate) {
    for (std::size_t row = 0; row < runs.size(); ++row) {
        bool sameFiles = true;
        for (int column = 1; column <= 4 && sameFiles; ++column)
            sameFiles = cell(runs[row], column) == cell(candidate, column);
        if (sameFiles)
            return static_cast<int>(row);
    }
    return -1;
}

bool hasPopulation(const std::vector<Run>& runs, const QString& name) {
    for (const Run& run : runs)
        if (cell(run, 0) == name)
            return true;
    return false;
}

Result check(const std::vector<Run>& runs, const Run& candidate) {
    const int row = findRunRow(runs, candidate);
    if (row >= 0)
        return {Problem::DuplicateRun, row};
    const QString name = cell(candidate, 0);
    if (name.isEmpty())
        return {Problem::NoName};
    if (hasPopulation(runs, name))
        return {Problem::DuplicateName};
    if (cell(candidate, 1).isEmpty())
        return {Problem::NoTagFile};
    if (cell(candidate, 2).isEmpty())
        return {Problem::NoObsFile};
    return {};
}

} // namespace RunChecks
