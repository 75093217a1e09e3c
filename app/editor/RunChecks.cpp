/*
 * Checks a candidate run against the runs already in the table, and builds the texts of the
 * refusal boxes. check runs its tests in a fixed order and returns the first that fails, so a copy
 * of another run's four files is reported before a missing name. cell lets a short list read as
 * empty in its missing columns. notLatin1Message names the first character beyond Latin-1 together
 * with its code point.
 */
#include "app/editor/RunChecks.h"

#include "config/FileNameEncoding.h"

namespace RunChecks {

QString Result::message() const {
    switch (problem) {
    case Problem::DuplicateRun:
        // row counts from 0 and the message counts from 1, so a duplicate of the first run reads
        // "row 1".
        return "Duplicate run defined at row " + QString::number(row + 1) + ".";
    case Problem::NoName:
        return "No population name given.";
    case Problem::DuplicateName:
        return "Duplicate population name found.";
    case Problem::NoTagFile:
        return "No tag file selected.";
    case Problem::NoObsFile:
        return "No interrogation file selected.";
    case Problem::NotLatin1:
        return notLatin1Message(columnField(column), text);
    case Problem::None:
        break;
    }
    return QString();
}

namespace {
QString cell(const Run& run, int column) {
    // A missing column reads as empty, so a short list compares equal to one whose trailing cells
    // are empty.
    return column < run.size() ? run[column] : QString();
}
} // namespace

int findRunRow(const std::vector<Run>& runs, const Run& candidate) {
    for (std::size_t row = 0; row < runs.size(); ++row) {
        bool sameFiles = true;
        // Only columns 1 to 4, the files, are compared; the name in column 0 is not, so the same
        // four files under a new name still count as a duplicate run.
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
    // Runs only after the empty-field and duplicate tests pass; the first of the five columns that
    // holds a character beyond Latin-1 is reported together with its text.
    for (int column = 0; column <= 4; ++column)
        if (firstNonLatin1(cell(candidate, column)) >= 0)
            return {Problem::NotLatin1, -1, column, cell(candidate, column)};
    return {};
}

QString columnField(int column) {
    const char* const fields[] = {"Population name", "Tag file", "Interrogation file",
                                  "Recapture file", "Mortality file"};
    // A column outside 0 to 4 gives an empty label.
    return column >= 0 && column <= 4 ? QString::fromLatin1(fields[column]) : QString();
}

QString notLatin1Message(const QString& field, const QString& name) {
    const qsizetype at = firstNonLatin1(name);
    QString character;
    char32_t code = 0;
    if (at >= 0) {
        // A character outside the basic plane takes two UTF-16 units; a high surrogate followed by
        // a low one is shown and coded as one character.
        const bool pair = name.at(at).isHighSurrogate() && at + 1 < name.size() &&
                          name.at(at + 1).isLowSurrogate();
        character = name.mid(at, pair ? 2 : 1);
        code = pair ? QChar::surrogateToUcs4(name.at(at), name.at(at + 1)) : name.at(at).unicode();
    }
    // The code is written in upper-case hex, padded to at least four digits: code 0x100 gives
    // U+0100. A name with no such character still gets a message, with an empty character and
    // U+0000.
    return field + " \"" + name + "\" holds the character \"" + character + "\" (U+" +
           QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, '0') +
           "), which a run configuration cannot keep: folder and file names may use only "
           "Western European letters and signs (Latin-1). Nothing was stored.";
}

} // namespace RunChecks
