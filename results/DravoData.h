#pragma once
// Reads a "DRAVO2" capture-history file: a title, a block of keywords and counts, then the
// rows of every population. Equal histories of a population are kept once with the number
// of fish that share them. Any file it cannot read completely raises a ParseError.
#include "results/TaggingData.h"
#include "results/Token.h"

#include "results/CjsCaptureHistory.h"

#include <istream>
#include <memory>
#include <string>
#include <vector>

class TokenReader;

namespace dravo {

class DravoData : public TaggingData {
public:
    // Reads the whole stream; fileName only names the file in error texts and fileName().
    DravoData(std::istream& stream, const std::string& fileName);
    ~DravoData() override;
    DravoData(const DravoData&) = delete;
    DravoData& operator=(const DravoData&) = delete;

    const std::string& fileName() const override { return fileName_; }
    const std::string& title() const override { return title_; }
    const std::string& populationName(int i) const override;
    int numPeriods() const override { return nper_; }
    int numPopulations() const override { return npop_; }
    const CaptureHistoryMap& population(int i) const override;

private:
    void readHeader(TokenReader& in, long long streamSize);
    void readRows(TokenReader& in);
    int readInt(TokenReader& in);
    Token headerToken(TokenReader& in);
    [[noreturn]] void fail(const std::string& message) const;

    std::string fileName_;
    std::string title_;
    int npop_ = 0;
    int nper_ = 0;
    std::vector<std::string> names_;
    std::vector<int> ntag_;
    std::vector<CaptureHistoryMap> histories_; // keys point into owned_
    std::vector<std::unique_ptr<CjsCaptureHistory>> owned_;
    bool fullHist_ = false;
    int individualCovariates_ = 0;
    int groupCovariates_ = 0;
    bool tagIdPresent_ = false;
    int headerEndLine_ = 0; // line of "captureHistories"
};

} // namespace dravo
