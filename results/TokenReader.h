#pragma once
// A stream of tokens over a text input, line by line. Blank lines, comment lines and a last
// line without a line feed give no tokens. Once the input has ended every further token
// repeats the last one, marked atEnd, so a reader must test atEnd wherever it needs more input.
// A line past the line-length bound and a read error raise a ParseError naming the line:
// neither may pass for the end of the file. A byte-order mark at the start is skipped.
#include "config/LineReader.h"
#include "results/LineTokenizer.h"
#include "results/Token.h"

#include <istream>
#include <string>

class TokenReader {
public:
    // The stream is not owned and must outlive the reader; fileName names the file in the
    // texts of its errors.
    TokenReader(std::istream& stream, std::string kept, std::string dropped,
                std::string fileName = std::string());

    Token peek() const { return current_; }
    Token next();
    void advance();

private:
    bool step(); // to the next token of the input; false when it has ended
    void finishStep();

    LineReader lines_;
    std::string fileName_;
    std::string comment_ = "#";
    std::string kept_;
    std::string dropped_;
    int index_ = -1;
    int lineCount_ = 0;
    std::string line_;
    LineTokenizer tokenizer_;
    Token current_;
    Token previous_;
    bool ended_ = false;
};
