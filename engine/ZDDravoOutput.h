#pragma once
// The capture-history file of a pass ("<pass>.ch"), in the layout of run setting
// outputFormat: "DRAVO1", "DRAVO2" or "TALLEN". The header counts are known only at the
// end of the pass, so the rows go to the row file first and are copied behind the header
// by finish().
#include "config/RunRecord.h"
#include "engine/ZDFileOutput.h"
#include "engine/ZDTmpOutput.h"

#include <string>
#include <vector>

class FishHistory;
class HistorySiteList;
struct PassSettings;

class ZDDravoOutput : public ZDFileOutput {
public:
    explicit ZDDravoOutput(ZDOutputMaker* sink = nullptr);

    // Takes the pass's layout and its two files: the capture-history file (written when
    // dravoFileSwitch is on) and the row file.
    void setPass(const PassSettings& pass);
    // Opens the capture-history file (when it is on), then the row file, both under the pass
    // name, and sets numCovariates to 0.
    bool open(const std::string& base) override;
    // Row file first, then the capture-history file.
    void closeAndRemove() override;
    bool close() override;
    // The row file reports to the same sink and writes through the same staging.
    void setSink(ZDOutputMaker* outputSink) override;
    void setStaging(PassStaging* passStaging) override;
    const ZDTmpOutput& rowOutput() const { return rowFile; }

    // Appends the fish's row to the row file: tag id, " 1" (not in "TALLEN"), the codes
    // and the covariates.
    void writeFish(const FishHistory& history, const HistorySiteList& list);

    // Completes the file at the end of a pass that was not cancelled: comment lines, header
    // block, the rows copied from the row file (which then leaves no file), the trailer.
    // With covariates every row gets exactly numCovariates values: "NA" for each missing
    // one (see covariatesPadded and taglessRows) and the surplus dropped (see surplusRows).
    // Does nothing, and gives true, when the capture-history file is not open. When the rows
    // cannot all be copied, both files are deleted and the result is false, with the
    // reason naming the file in errorText(); the pass must then end as cancelled.
    // The pass gives the title (its name), its runs, the folders, the version and whether
    // covariates are written; counts are the rows written for each run.
    bool finish(const PassSettings& pass, const HistorySiteList& list,
                const std::vector<int>& counts);

    // Some row of the last finish() lacked covariates of its tagging row and got "NA" for
    // them.
    bool covariatesPadded() const { return paddedRows > taglessPadded; }
    // Rows of the last finish() of fish without a tagging row (written with no covariates)
    // that got "NA" for every covariate: none of their covariates was ever known, which is
    // no missing value of a tagging row.
    long long taglessRows() const { return taglessPadded; }
    // Rows of the last finish() whose covariates beyond numCovariates were dropped.
    long long surplusRows() const { return surplus; }
    const std::string& layout() const { return format; }

    // Covariates named in the header: the count of the first valid tagging row of a run,
    // set by the run processor (the last run with such a row decides).
    int numCovariates = 0;

private:
    void writeCommentLines(const PassSettings& pass, const HistorySiteList& list);
    void writeDravo2Header(const std::string& title, int nper, const std::vector<RunRecord>& runs,
                           const std::vector<int>& counts, bool withCovariates);
    void writeDravo1Header(const std::string& title, int nper, const std::vector<RunRecord>& runs,
                           const std::vector<int>& counts, bool withCovariates);
    // Copies the rows behind the header; false when not every row arrived.
    bool copyRows(const HistorySiteList& list, bool withCovariates);
    std::string fitCovariates(const std::string& row, std::size_t codeFields);
    // Takes the row file's failure as this writer's own when it has none.
    void adoptRowFileFailure();

    ZDTmpOutput rowFile;
    std::string row;          // the row of the fish being written, kept for the next fish
    std::string format;       // outputFormat of the pass
    long long paddedRows = 0; // given "NA" in the last finish(), the tagless rows among them
    long long rowsWithoutCovariates = 0; // written by writeFish from histories without them
    long long taglessPadded = 0;
    long long surplus = 0;
};
