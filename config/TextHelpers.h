#pragma once
// Byte-string helpers shared by the configuration code, the line reader and the reports.
// None of them fails: conversions give 0 for text without a number.
#include <list>
#include <string>
#include <string_view>
#include <vector>

std::string toString(int value, int width = 0, char fill = ' ');
int toInt(std::string_view text);
double toDouble(std::string_view text);
char charFromString(std::string_view text);

// Maximal runs of characters not in `delimiters`; never yields an empty token.
void tokenize(std::string_view text, std::vector<std::string>& tokens,
              std::string_view delimiters = " \t");
void tokenize(std::string_view text, std::list<std::string>& tokens,
              std::string_view delimiters = " \t");
std::vector<std::string> tokenize(std::string_view text, std::string_view delimiters = " \t");

std::string join(const std::vector<std::string>& texts, std::string_view separator);
std::string join(const std::list<std::string>& texts, std::string_view separator);

void toLower(std::string& text);
std::string trim(std::string_view text);

// White space as the C locale knows it: blank, tab, LF, CR, VT, FF.
inline bool isBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Drops one trailing carriage return, as files written on Windows end their lines.
inline std::string_view withoutCarriageReturn(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}
