#pragma once
// One token of a text file, with where it came from.
#include <string>

struct Token {
    std::string text;
    int line = 0;   // 1-based
    int column = 0; // 1-based column of the first character
    bool firstInLine = false;
    bool lastInLine = false;
    bool atEnd = false; // the input had ended when the token was taken
};
