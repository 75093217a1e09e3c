#pragma once
// A stream of tokens over a text input, line by line. Blank lines, comment lines and a last
// line without a line feed give no tokens. Once the input has ended every further token
// repeats the last one, marked atEnd, so a reader must test atEnd wherever it needs more input.
#include "results/LineTokenizer.h"
#include "results/Token.h"

#include <istream>
#include <string>

class TokenReader {
public:
    // The stream is not owned and must outlive the reader.
    TokenReader(std::istream& stream, std::string kept, std::string dropped);

    Token peek() const { return current_; }
    Token next();
    void advance();

private:
    bool step(); // to the next token of the input; false when it has ended
    void finishStep();

    std::istream& stream_;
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
