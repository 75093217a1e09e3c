#include "results/TokenReader.h"

#include "results/ParseError.h"

#include <string>
#include <utility>

TokenReader::TokenReader(std::istream& stream, std::string kept, std::string dropped,
                         std::string fileName)
    : lines_(stream), fileName_(std::move(fileName)), kept_(std::move(kept)),
      dropped_(std::move(dropped)), tokenizer_(std::string(), comment_, kept_, dropped_, 0) {
    advance();
}

Token TokenReader::next() {
    // advance() would overwrite the current token at once, so move it over instead of
    // copying it; at the end it is copied back, as the end repeats the last token.
    std::swap(previous_, current_);
    if (step())
        current_ = tokenizer_.tokens()[static_cast<std::size_t>(index_)];
    else
        current_ = previous_;
    finishStep();
    return previous_;
}

void TokenReader::advance() {
    if (step())
        current_ = tokenizer_.tokens()[static_cast<std::size_t>(index_)];
    finishStep();
}

bool TokenReader::step() {
    ++index_;
    while (index_ >= static_cast<int>(tokenizer_.tokens().size())) {
        // A last line without a line feed was cut short, so it gives no tokens: a truncated
        // file must not read as complete.
        std::string_view line;
        const bool more = lines_.next(line);
        if (lines_.failed())
            throw ParseError("line " + std::to_string(lineCount_ + 1) + ": the file cannot be read",
                             fileName_);
        if (!more || lines_.unterminated()) {
            ended_ = true;
            return false;
        }
        ++lineCount_;
        if (lines_.overlong())
            throw ParseError("line " + std::to_string(lineCount_) + " is longer than " +
                                 std::to_string(LineReader::maxLineLength) + " bytes",
                             fileName_);
        line_.assign(line.data(), line.size());
        // Lines written on Windows end in CR LF.
        if (!line_.empty() && line_.back() == '\r')
            line_.pop_back();
        tokenizer_.reset(line_, lineCount_);
        index_ = 0;
    }
    return true;
}

void TokenReader::finishStep() {
    if (ended_)
        current_.atEnd = true;
    if (current_.line != previous_.line) {
        previous_.lastInLine = true;
        current_.firstInLine = true;
    }
}
