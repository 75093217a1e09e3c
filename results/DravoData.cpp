/*
 * Parses a DRAVO 2 capture-history file from a token stream in two steps. readHeader reads the
 * title and the keyword block up to "captureHistories", checking that npop comes before ntag and
 * population_names and that the sizes are within limits. readRows then reads each population's
 * ntag rows, one text line each. Equal histories within a population are merged by a byte key with
 * their counts summed, and each population's map gets pointers to histories that owned_ keeps
 * alive. Every failure goes through fail, which throws a ParseError naming the file.
 */
#include "results/DravoData.h"

#include "config/TextHelpers.h"
#include "results/CjsCaptureHistory.h"
#include "results/CjsEstimates.h"
#include "results/ParseError.h"
#include "results/TokenReader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <memory>
#include <unordered_map>
#include <utility>

namespace dravo {

namespace {

// An optional sign and decimal digits, the whole text, within the range of int.
bool parseInt(const std::string& text, int& value) {
    const char* start = text.data();
    const char* e = start + text.size();
    const char* digits = start;
    if (digits != e && (*digits == '+' || *digits == '-'))
        ++digits;
    // A digit must follow the optional sign, so "", "+", "-" and " 5" are all refused.
    if (digits == e || *digits < '0' || *digits > '9')
        return false;
    if (*start == '+')
        ++start; // from_chars takes a minus sign only
    auto res = std::from_chars(start, e, value);
    // Requires the whole text to be used and the value to fit: "12x" stops early, and
    // "99999999999" returns result_out_of_range.
    return res.ec == std::errc() && res.ptr == e;
}

// True only for a token of exactly one character.
bool isCode(const Token& t, char code) {
    return t.text.size() == 1 && t.text[0] == code;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string lineText(const Token& t) {
    return "line " + toString(t.line) + ": ";
}

// Bytes from the stream's position to its end, or -1 when the stream cannot tell.
long long bytesLeft(std::istream& stream) {
    // The flags are saved so that measuring leaves the stream's state as it found it.
    const std::istream::iostate state = stream.rdstate();
    const std::streampos start = stream.tellg();
    // A stream that cannot report its position, such as a pipe, gives -1, and the size check in
    // readHeader is skipped.
    if (start == std::streampos(-1)) {
        stream.clear(state);
        return -1;
    }
    stream.seekg(0, std::ios::end);
    const std::streampos end = stream.tellg();
    // Cleared before seeking back: a failed seek to the end leaves failbit set, and seekg does
    // nothing while fail() is true.
    stream.clear(state);
    stream.seekg(start);
    return end == std::streampos(-1) ? -1 : static_cast<long long>(end - start);
}

} // namespace

DravoData::DravoData(std::istream& stream, const std::string& fileName) : fileName_(fileName) {
    // Measured from the current position before any token is taken, so the size counts only the
    // data still to be read.
    const long long size = bytesLeft(stream);
    TokenReader in(stream, std::string(), " \n\t", fileName);

    if (in.next().text != "Dravo2")
        throw ParseError("not a valid DRAVO 2 file");

    // readRows relies on npop_, nper_, ntag_, names_ and headerEndLine_, all of which readHeader
    // sets.
    readHeader(in, size);
    readRows(in);
}

DravoData::~DravoData() = default;

const std::string& DravoData::populationName(int i) const {
    return names_.at(static_cast<std::size_t>(i));
}

const CaptureHistoryMap& DravoData::population(int i) const {
    return histories_.at(static_cast<std::size_t>(i));
}

void DravoData::fail(const std::string& message) const {
    throw ParseError(message, fileName_);
}

Token DravoData::headerToken(TokenReader& in) {
    // Every header read goes through here, so a file that ends anywhere inside the header gets
    // this one message.
    Token t = in.next();
    if (t.atEnd)
        fail("the file ends before \"captureHistories\"");
    return t;
}

int DravoData::readInt(TokenReader& in) {
    const Token t = headerToken(in);
    int value = 0;
    if (!parseInt(t.text, value))
        fail(lineText(t) + quoted(t.text) + " is not an integer");
    return value;
}

void DravoData::readHeader(TokenReader& in, long long streamSize) {
    // The title is the rest of its line, whatever line it starts on.
    Token t = headerToken(in);
    std::vector<std::string> words{t.text};
    // Gathers tokens until one ends its line or the input ends; joining them with single spaces
    // collapses any runs of blanks.
    while (!t.lastInLine && !in.peek().atEnd) {
        t = in.next();
        words.push_back(t.text);
    }
    title_ = join(words, " ");

    bool npopSeen = false;
    bool nperSeen = false;
    bool ntagSeen = false;
    bool namesSeen = false;
    // A word that matches no keyword is passed over, and any value after it is then read as the
    // next word.
    for (;;) {
        t = headerToken(in);
        const std::string& word = t.text;
        if (word == "captureHistories") {
            headerEndLine_ = t.line;
            break;
        }
        if (word == "npop" || word == "num_populations") {
            // The token counts of ntag and population_names depend on npop_, so a later npop would
            // not match them.
            if (ntagSeen || namesSeen)
                fail(lineText(t) + quoted(word) +
                     " must come before \"ntag\" and "
                     "\"population_names\"");
            npop_ = readInt(in);
            if (npop_ < 0)
                fail(lineText(t) + "the number of populations must not be negative");
            npopSeen = true;
            // Whichever of npop and nper comes second triggers the combined size check, so the
            // order of the two does not matter.
            if (nperSeen)
                CjsEstimates::checkDataSetSize(npop_, nper_, fileName_);
        } else if (word == "nper" || word == "num_periods") {
            nper_ = readInt(in);
            // One period is accepted here but gives no estimates, since those need two.
            if (nper_ < 1)
                fail(lineText(t) + "the number of periods must be at least 1");
            // A full row holds nper + 1 codes, each with a separator: 2 * nper + 1 bytes,
            // counted in long long so that the largest int does not overflow.
            if (streamSize >= 0 && 2LL * nper_ + 1 > streamSize)
                fail(lineText(t) + "the number of periods " + toString(nper_) +
                     " is more than the file can hold");
            // The estimates of so many periods, or of so many populations of them, would not
            // fit in memory; refused before any row is read.
            CjsEstimates::checkPeriodCount(nper_, fileName_);
            if (npopSeen)
                CjsEstimates::checkDataSetSize(npop_, nper_, fileName_);
            nperSeen = true;
        } else if (word == "ntag" || word == "num_tagged") {
            if (!npopSeen)
                fail(lineText(t) + quoted(word) + " must come after \"npop\"");
            // A repeated ntag replaces the earlier counts rather than adding to them;
            // population_names behaves the same at 514.
            ntag_.clear();
            // Reads exactly npop_ integers, so with npop 0 none are read.
            for (int i = 0; i < npop_; ++i) {
                const int n = readInt(in);
                if (n < 0)
                    fail(lineText(t) + "the number of rows of population " + toString(i + 1) +
                         " must not be negative");
                ntag_.push_back(n);
            }
            ntagSeen = true;
        } else if (word == "population_names") {
            if (!npopSeen)
                fail(lineText(t) + quoted(word) + " must come after \"npop\"");
            names_.clear();
            for (int i = 0; i < npop_; ++i)
                names_.push_back(headerToken(in).text);
            namesSeen = true;
        } else if (word == "icov" || word == "individual_covariate") {
            ++individualCovariates_;
        } else if (word == "gcov" || word == "group_covariate") {
            ++groupCovariates_;
        } else if (word == "tagIDPresent") {
            tagIdPresent_ = true;
        } else if (word == "tagID") {
            // The token after tagID is always consumed, but only "present" turns the tag IDs on.
            if (headerToken(in).text == "present")
                tagIdPresent_ = true;
        } else if (word == "full_hist") {
            fullHist_ = true;
        }
    }

    if (!nperSeen)
        fail("the file gives no \"nper\" before \"captureHistories\"");
    // With no npop, npop_ stays 0, and then neither ntag nor names are required.
    if (npop_ > 0 && !ntagSeen)
        fail("the file gives no \"ntag\" before \"captureHistories\"");
    // Unnamed populations are called "1", "2" and so on.
    if (!namesSeen)
        for (int i = 0; i < npop_; ++i)
            names_.push_back(toString(i + 1));
}

void DravoData::readRows(TokenReader& in) {
    // Each row carries one code per occasion, which is nper + 1 codes.
    const int occasions = nper_ + 1;
    histories_.resize(static_cast<std::size_t>(npop_));

    // Distinct histories are found by their codes, one byte per occasion, so that a row
    // costs a hash look-up and no allocation once its history is known.
    std::unordered_map<std::string, std::size_t> index;
    std::vector<std::pair<std::unique_ptr<CjsCaptureHistory>, long long>> entries;
    // One key buffer is reused for every row and fully overwritten each time.
    std::string key(static_cast<std::size_t>(occasions), '0');
    // Starting at the "captureHistories" line keeps the first row from sharing the header's last
    // line.
    int lastLine = headerEndLine_; // line of the last token read

    for (int i = 0; i < npop_; ++i) {
        const std::string& name = names_[static_cast<std::size_t>(i)];
        // Reset for each population, so the same history in two populations is counted separately.
        index.clear();
        entries.clear();
        long long total = 0;

        for (int row = 1; row <= ntag_[static_cast<std::size_t>(i)]; ++row) {
            // A row keeps to its line: it starts one and every field of it is on it, so
            // that a code missing or extra in one row cannot shift the rows after it.
            const Token start = in.peek();
            if (start.atEnd)
                fail(lineText(start) + "the file ends before row " + toString(row) +
                     " of population " + quoted(name));
            // The row would share a line with the previous row or with the header.
            if (start.line == lastLine)
                fail(lineText(start) + "row " + toString(row) + " of population " + quoted(name) +
                     " does not start a line");
            const int rowLine = start.line;
            // Each field after the row's first must be on the row's line, so a short row fails
            // here instead of pulling tokens from the next line.
            auto take = [&]() {
                Token t = in.next();
                if (t.atEnd)
                    fail(lineText(t) + "the file ends before row " + toString(row) +
                         " of population " + quoted(name) + " is complete");
                if (t.line != rowLine)
                    fail(lineText(start) + "row " + toString(row) + " of population " +
                         quoted(name) + " ends before its fields are complete");
                return t;
            };

            if (tagIdPresent_)
                take();
            CjsCaptureHistory history(occasions);
            for (int j = 1; j <= occasions; ++j) {
                const Token t = take();
                // "1" marks a detection and "2" a removal; any other token leaves that occasion
                // undetected.
                if (isCode(t, '1')) {
                    history.setDetected(j);
                } else if (isCode(t, '2')) {
                    history.setRemoved(j);
                    // Without full_hist a removal ends the row's codes: the occasions after it
                    // stay undetected and no more codes are taken.
                    if (!fullHist_)
                        break;
                }
            }
            // A row stands for one fish unless ": n" follows its codes; "1 0 1 : 5" counts five. A
            // count of 0 is accepted.
            int count = 1;
            const Token colon = in.peek();
            if (!colon.atEnd && colon.line == rowLine && isCode(colon, ':')) {
                in.next();
                const Token t = take();
                if (!parseInt(t.text, count))
                    fail(lineText(t) + quoted(t.text) + " is not an integer");
                if (count < 0)
                    fail(lineText(t) + "the count of row " + toString(row) + " of population " +
                         quoted(name) + " must not be negative");
            }
            for (int c = 0; c < individualCovariates_; ++c)
                take();
            const Token after = in.peek();
            // Anything else left on the row's line is refused.
            if (!after.atEnd && after.line == rowLine)
                fail(lineText(after) + quoted(after.text) + " after the end of row " +
                     toString(row) + " of population " + quoted(name));
            lastLine = rowLine;

            // The total is kept as long long and capped at INT_MAX, so every merged count, which
            // never exceeds the total, keeps its value when cast to int at 640.
            total += count;
            if (total > INT_MAX)
                fail("population " + quoted(name) + " holds more fish than can be counted");

            // One byte per occasion; for example, detected at occasion 1 and removed at occasion 3
            // with nper 2 gives "102".
            for (int j = 1; j <= occasions; ++j)
                key[static_cast<std::size_t>(j - 1)] =
                    !history.isDetected(j) ? '0' : (history.isRemovedAt(j) ? '2' : '1');
            auto found = index.find(key);
            if (found != index.end()) {
                // A repeat of a known history only adds its count, and the parsed copy is dropped.
                entries[found->second].second += count;
            } else {
                index.emplace(key, entries.size());
                entries.emplace_back(std::make_unique<CjsCaptureHistory>(std::move(history)),
                                     count);
            }
        }

        // Codes compare in the same order as the texts of the histories, so the map can be
        // filled in order, each insertion at its end.
        std::vector<std::pair<const std::string*, std::size_t>> order;
        order.reserve(index.size());
        for (const auto& item : index)
            order.emplace_back(&item.first, item.second);
        std::sort(order.begin(), order.end(),
                  [](const auto& a, const auto& b) { return *a.first < *b.first; });
        CaptureHistoryMap& map = histories_[static_cast<std::size_t>(i)];
        for (const auto& item : order) {
            auto& entry = entries[item.second];
            // The map's key is a raw pointer. Moving the unique_ptr into owned_ leaves the object
            // where it is, so the key stays valid for as long as this DravoData lives.
            map.emplace_hint(map.end(), entry.first.get(), static_cast<int>(entry.second));
            owned_.push_back(std::move(entry.first));
        }
    }
    const Token rest = in.peek();
    // Any token after the last population fails, including rows under a file with npop 0.
    if (!rest.atEnd)
        fail(lineText(rest) + quoted(rest.text) + " after the last row of the last population");
}

} // namespace dravo
