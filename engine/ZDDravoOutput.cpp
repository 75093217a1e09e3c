/*
 * Writes a pass's capture-history file in the layout read at open(). writeFish appends each fish's
 * row to the row file and counts rows written without covariates. finish() then writes the comment
 * lines and a header (DRAVO1 for "DRAVO1", none for "TALLEN", DRAVO2 for any other layout). It
 * copies the rows behind that header, fitting each row's covariates to numCovariates, and removes
 * the row file. A failure of the row file becomes this writer's own failure, so a cancelled pass
 * names the right file.
 */
#include "engine/ZDDravoOutput.h"

#include "config/DateTime.h"
#include "config/FileNameEncoding.h"
#include "config/LineReader.h"
#include "config/Site.h"
#include "config/SitesConfig.h"
#include "config/TextHelpers.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/FishHistory.h"
#include "engine/HistorySiteList.h"
#include "engine/ZDOutputMaker.h"

#include <algorithm>

namespace {
// The number of fields of a row as tokenize at blanks finds them.
std::size_t fieldCount(std::string_view row) {
    std::size_t count = 0;
    bool inField = false;
    for (char c : row) {
        if (c == ' ') {
            inField = false;
        } else if (!inField) {
            inField = true;
            ++count;
        }
    }
    return count;
}

// Takes its argument by value and returns the changed copy, so a name stays one blank-free word:
// "Spring run" becomes "Spring_run".
std::string blanksToUnderscores(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}
} // namespace

// QString::toLatin1 turns each character outside Latin-1 into '?'.
std::string versionString() {
    return ZDSystemSettings::instance()
        .value(ZDSystemSettings::Version)
        .toString()
        .toLatin1()
        .toStdString();
}

ZDDravoOutput::ZDDravoOutput(ZDOutputMaker* sink) : ZDFileOutput(sink), rowFile(sink) {}

// The row file must follow every sink change, so that both files report to one sink.
void ZDDravoOutput::setSink(ZDOutputMaker* outputSink) {
    ZDFileOutput::setSink(outputSink);
    rowFile.setSink(outputSink);
}

bool ZDDravoOutput::open(const std::string& base) {
    // Read once per pass: the layout decides every row.
    format = ZandorSettings::instance().getString(ZandorSettings::OutputFormat);
    // The counters of the previous pass are cleared here; writeFish and finish() build on them.
    numCovariates = 0;
    padded = false;
    paddedRows = 0;
    rowsWithoutCovariates = 0;
    taglessPadded = 0;
    surplus = 0;
    // Both opens are tried even when the first one fails, and the result is true only if both
    // succeed.
    const bool opened = ZDFileOutput::open(base);
    const bool rowsOpened = rowFile.open(base);
    adoptRowFileFailure();
    return opened && rowsOpened;
}

// For example, base "pass1" with suffix "ch" gives outputPath("pass1.ch").
std::string ZDDravoOutput::fileName(const std::string& base) const {
    const ZandorSettings& settings = ZandorSettings::instance();
    return settings.outputPath(base + "." + settings.getString(ZandorSettings::DravoSuffix));
}

bool ZDDravoOutput::isEnabled() const {
    return ZandorSettings::instance().getBool(ZandorSettings::DravoFileSwitch);
}

void ZDDravoOutput::closeAndRemove() {
    rowFile.closeAndRemove();
    ZDFileOutput::closeAndRemove();
}

// Both files are closed even when one of them fails. A row-file failure is then adopted, so that
// errorText() names that file.
bool ZDDravoOutput::close() {
    const bool rowsClosed = rowFile.close();
    const bool closed = ZDFileOutput::close();
    adoptRowFileFailure();
    return rowsClosed && closed;
}

void ZDDravoOutput::adoptRowFileFailure() {
    // The pass is cancelled with this writer's reason, which must name the file that failed
    // also when only the row file did (its name is longer, or it alone is always on).
    if (!failed() && rowFile.failed())
        reportFailure(rowFile.errorText(), false);
}

// The row buffer is reused from fish to fish: assign replaces the last fish's text but keeps the
// allocated space.
void ZDDravoOutput::writeFish(const FishHistory& history, const HistorySiteList& list) {
    row.assign(history.tagId);
    if (format != "TALLEN")
        row += " 1"; // the release occasion
    history.appendHistoryLine(row, list);
    rowFile.writeLine(row);
    // Counted so that finish() can tell rows padded because the fish had no covariates at all from
    // rows that lacked some.
    if (!history.withCovariates)
        ++rowsWithoutCovariates;
}

bool ZDDravoOutput::finish(const std::string& title, const HistorySiteList& list,
                           const std::vector<RunRecord>& runs, const std::vector<int>& counts,
                           bool withCovariates, const std::string& version) {
    // Cleared first, so that a finish() that does nothing or fails reports no padding from an
    // earlier pass.
    padded = false;
    paddedRows = 0;
    taglessPadded = 0;
    surplus = 0;
    if (!isOpen())
        return true; // the row file stays until a pass of this name opens it again

    const std::string passTitle = blanksToUnderscores(title);
    writeCommentLines(list, runs, withCovariates, version);
    if (format == "DRAVO1")
        writeDravo1Header(passTitle, list.periodCount(), runs, counts, withCovariates);
    else if (format != "TALLEN")
        writeDravo2Header(passTitle, list.periodCount(), runs, counts, withCovariates);

    // The path is taken before closeAndRemove, so the failure text can still name the row file.
    const std::string rowPath = rowFile.fileName(rowFile.baseName());
    const bool copied = copyRows(list, withCovariates);
    // The row file is removed whether or not the copy succeeded.
    rowFile.closeAndRemove();
    if (format == "DRAVO1")
        out << "enddata\n";
    // Flushed so that out.fail() below also reflects write errors still held in the buffer.
    out.flush();

    const std::string path = fileName(baseName());
    if (!copied || out.fail()) {
        // A file with missing rows would be read as if it held every fish.
        ZDFileOutput::closeAndRemove();
        // A failed copy names both files; otherwise the copy succeeded and only the
        // capture-history file failed.
        const std::string reason = copied ? writeFailureText(path)
                                          : "Unable to copy the capture histories from \"" +
                                                rowPath + "\" into \"" + path + "\".";
        reportFailure(reason, false); // the pass is cancelled with this reason
        // fitCovariates may have raised these counters during the copy, and a deleted file has no
        // padded or surplus rows.
        padded = false;
        taglessPadded = 0;
        surplus = 0;
        return false;
    }
    // Every row without covariates was padded when the header names some.
    if (withCovariates && numCovariates > 0)
        taglessPadded = rowsWithoutCovariates;
    padded = paddedRows > taglessPadded;
    return true;
}

void ZDDravoOutput::writeCommentLines(const HistorySiteList& list,
                                      const std::vector<RunRecord>& runs, bool withCovariates,
                                      const std::string& version) {
    const ZandorSettings& settings = ZandorSettings::instance();
    const bool tallen = format == "TALLEN";

    out << "#\n# Format: " << format << "\n#\n";
    out << "# Generated by Zandor on " << DateTime() << '\n';
    out << "#     Zandor version:    " << version << '\n';
    out << "#     Sites config date: " << SitesConfig::instance().configDate() << '\n';
    out << "#\n";
    out << settings.folderComment();
    for (const RunRecord& run : runs) {
        out << "# Run config:\n";
        out << "#   name:  " << run.name << '\n';
        out << "#   obs:   " << run.obsFile << '\n';
        out << "#   tag:   " << run.tagFile << '\n';
        out << "#   recap: " << run.recapFile << '\n';
        out << "#   mort:  " << run.mortFile << '\n';
        out << "#\n";
    }
    out << "#\n";

    // Fields key: one numbered field per capture-history column.
    out << "#\n# Fields key\n#\n";
    out << "#  1: Pit Code\n";
    // Field numbers follow the columns of a row: the pit code is 1, and the release occasion is 2
    // except in "TALLEN".
    int field = 2;
    if (!tallen)
        out << "#  " << field++ << ": Release Site\n";
    // Columns start at firstColumnSite. Sites before numJuvenile are labelled "(J)" and the rest
    // "(A)".
    const int first = list.firstColumnSite();
    for (int position = first; position < list.count(); ++position) {
        const int i = position - first;
        const Site* site = list.siteAt(position);
        const std::string label = std::string(site ? site->name : std::string()) +
                                  (position < list.numJuvenile ? " (J)" : " (A)");
        // With a negative numMainSites, every site gets its own field. Otherwise the first
        // numMainSites columns do, and the rest are listed unnumbered under a single "Combined"
        // field. For example, numMainSites 2 with five columns gives fields for i = 0 and 1, then
        // "Combined" at i = 2 with i = 2 to 4 listed beneath it.
        if (list.numMainSites < 0 || i < list.numMainSites) {
            out << "#  " << field++ << ": " << label << '\n';
        } else {
            if (i == list.numMainSites)
                out << "#  " << field++ << ": Combined\n";
            out << "#       " << label << '\n';
        }
    }
    // Length takes the next number after the site fields.
    if (withCovariates)
        out << "#  " << field << ": Length\n";
    out << "#\n\n";
}

void ZDDravoOutput::writeDravo2Header(const std::string& title, int nper,
                                      const std::vector<RunRecord>& runs,
                                      const std::vector<int>& counts, bool withCovariates) {
    out << "Dravo2\n" << title << "\n\n";
    out << "npop " << runs.size() << "\n\n";
    out << "nper " << nper << "\n\n";
    // Covariate lines appear only when covariates are written and the runs gave a count above
    // zero.
    if (withCovariates && numCovariates > 0) {
        for (int i = 1; i <= numCovariates; ++i)
            out << "individual_covariate icov" << i << '\n';
        out << '\n';
    }
    out << "population_names\n";
    for (const RunRecord& run : runs)
        out << blanksToUnderscores(run.name) << '\n';
    out << "\nntag";
    // All counts go on one line, one per run. A run without an entry in counts gets 0.
    for (std::size_t i = 0; i < runs.size(); ++i)
        out << ' ' << (i < counts.size() ? counts[i] : 0);
    out << "\n\nfull_hist\n\ntagID present\n\ncaptureHistories\n";
}

void ZDDravoOutput::writeDravo1Header(const std::string& title, int nper,
                                      const std::vector<RunRecord>& runs,
                                      const std::vector<int>& counts, bool withCovariates) {
    out << "Data\n" << title << "\n\n";
    out << "npop " << runs.size() << '\n';
    out << "nper " << nper << "\n\n";
    if (withCovariates && numCovariates > 0) {
        for (int i = 1; i <= numCovariates; ++i)
            out << "icov icov" << i << '\n';
        out << '\n';
    }
    out << "population_names\n";
    for (const RunRecord& run : runs)
        out << blanksToUnderscores(run.name.substr(0, 15)) << '\n';
    out << "\nntag\n";
    // One line per run: the run's count in the first period, then " 0" for each of the other nper
    // - 1 periods.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        out << (i < counts.size() ? counts[i] : 0);
        for (int p = 1; p < nper; ++p)
            out << " 0";
        out << '\n';
    }
    // The rows follow the "data" keyword, and finish() closes them with "enddata".
    out << "\n\nfull_hist\n\nidlen 14\n\ndata\n";
}

bool ZDDravoOutput::copyRows(const HistorySiteList& list, bool withCovariates) {
    // The line count is taken before the close. The row file must be closed so that what it wrote
    // can be read back whole.
    const long long expected = rowFile.lineCount();
    const bool rowsWritten = rowFile.close() && !rowFile.failed();

    std::ifstream in(nativeFileName(rowFile.fileName(rowFile.baseName())));
    if (!in.is_open())
        return false;

    // Tag id, release occasion (not in "TALLEN") and one code per column come first.
    const std::size_t codeFields = 1 + (format == "TALLEN" ? 0 : 1) + list.periodCount();
    const std::size_t wanted = static_cast<std::size_t>(std::max(numCovariates, 0));
    long long copied = 0;
    // The rows are this writer's own: no bound on their length.
    LineReader lines(in, 1 << 18, std::string::npos);
    std::string_view line;
    while (lines.next(line)) {
        // The row is written back with '\n' alone, so a trailing '\r' is dropped.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Rows that hold their covariates exactly are copied as they stand.
        const std::size_t fields = withCovariates ? fieldCount(line) : 0;
        // With 8 code fields and numCovariates 1, a row of 8 fields gets one "NA" and a row of 10
        // is cut to 9. Rows shorter than the codes are copied unchanged, and so is every row when
        // covariates are off.
        if (withCovariates && fields >= codeFields && fields - codeFields != wanted) {
            out << fitCovariates(std::string(line), codeFields) << '\n';
        } else {
            out.write(line.data(), static_cast<std::streamsize>(line.size()));
            out.put('\n');
        }
        ++copied;
    }
    // True only when the row file closed without failure, the read hit no hard error, every
    // counted row arrived and the output took all of them.
    return rowsWritten && !in.bad() && copied == expected && !out.fail();
}

std::string ZDDravoOutput::fitCovariates(const std::string& row, std::size_t codeFields) {
    const std::vector<std::string> fields = tokenize(row, " ");
    if (fields.size() < codeFields)
        return row;
    const std::size_t wanted = static_cast<std::size_t>(std::max(numCovariates, 0));
    const std::size_t present = fields.size() - codeFields;
    if (present == wanted)
        return row;

    std::string fitted = row;
    if (present < wanted) {
        // The survival programs read columns by position: a missing value must hold its
        // place, and the fish counts as one with a missing covariate.
        for (std::size_t i = present; i < wanted; ++i)
            fitted += " NA";
        // Counts rows, not values: a row given three "NA" adds one.
        ++paddedRows;
    } else {
        // Surplus values are dropped by joining the first codeFields + wanted fields with single
        // blanks.
        fitted = join(
            std::vector<std::string>(fields.begin(), fields.begin() + codeFields + wanted), " ");
        ++surplus;
    }
    return fitted;
}
