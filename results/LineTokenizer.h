#pragma once
// Splits one line into tokens: the line is cut at the comment text; a kept separator ends
// the token in progress and is a token of its own; a dropped separator only ends it.
#include "results/Token.h"

#include <array>
#include <string>
#include <vector>

class LineTokenizer {
public:
    LineTokenizer(std::string line, std::string comment, std::string kept, std::string dropped,
                  int lineNumber, int columnOffset = 0);

    // Tokenizes another line with the same comment and separators, reusing the storage, so
    // that reading a long file allocates nothing per line.
    void reset(const std::string& line, int lineNumber, int columnOffset = 0);

    const std::vector<Token>& tokens() const { return tokens_; }

private:
    enum Kind : unsigned char { Other, Kept, Dropped };

    std::string line_;
    std::string comment_;
    std::string kept_;
    std::string dropped_;
    std::vector<Token> tokens_;
    std::array<Kind, 256> kinds_{};
};
