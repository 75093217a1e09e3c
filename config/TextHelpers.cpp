#include "config/TextHelpers.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

// Sixteen bytes hold the longest 32-bit int text, "-2147483648" (11 characters). Padding goes on
// the left: toString(7, 3, '0') gives "007", and a text longer than width is kept whole.
std::string toString(int value, int width, char fill) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    std::string text(buf, res.ptr);
    if (width > 0 && static_cast<int>(text.size()) < width)
        text.insert(text.begin(), width - text.size(), fill);
    return text;
}

namespace {
// Skips leading white space and an optional '+' (from_chars takes only '-').
const char* numberStart(std::string_view text, const char*& end) {
    const char* p = text.data();
    end = p + text.size();
    while (p < end && isBlankByte(*p))
        ++p;
    // A '+' is skipped only when a non-sign character follows, so "++5", "+-5" and a lone "+" stay
    // non-numbers and convert to 0.
    if (p < end && *p == '+' && p + 1 < end && (p[1] != '-' && p[1] != '+'))
        ++p;
    return p;
}
} // namespace

int toInt(std::string_view text) {
    const char* end;
    const char* p = numberStart(text, end);
    int value = 0;
    // from_chars stops at the first character it cannot use: "12abc" and "12 " give 12, while
    // "abc" gives invalid_argument and so 0.
    auto res = std::from_chars(p, end, value);
    if (res.ec == std::errc::result_out_of_range) {
        // Saturate rather than give 0 for a number too large for int.
        return (p < end && *p == '-') ? INT32_MIN : INT32_MAX;
    }
    return res.ec == std::errc() ? value : 0;
}

double toDouble(std::string_view text) {
    const char* end;
    const char* p = numberStart(text, end);
    double value = 0;
    // The general format accepts fixed and scientific forms ("1.5e3" gives 1500) but not hex. Out
    // of range gives 0.0, whereas toInt saturates.
    auto res = std::from_chars(p, end, value, std::chars_format::general);
    if (res.ec == std::errc() || res.ec == std::errc::result_out_of_range)
        return res.ec == std::errc() ? value : 0.0;
    return 0.0;
}

char charFromString(std::string_view text) {
    for (char c : text)
        if (!isBlankByte(c))
            return c;
    // Empty or all-blank text gives '\0'.
    return '\0';
}

namespace {
template <typename Out>
void splitInto(std::string_view text, std::string_view delimiters, Out&& emit) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && delimiters.find(text[i]) != std::string_view::npos)
            ++i;
        std::size_t start = i;
        while (i < n && delimiters.find(text[i]) == std::string_view::npos)
            ++i;
        if (i > start)
            emit(text.substr(start, i - start));
    }
}

template <typename Container>
std::string joinAll(const Container& texts, std::string_view separator) {
    std::string out;
    bool first = true;
    for (const auto& t : texts) {
        if (!first)
            out.append(separator);
        out.append(t);
        first = false;
    }
    return out;
}
} // namespace

void tokenize(std::string_view text, std::vector<std::string>& tokens,
              std::string_view delimiters) {
    // Tokens are appended after those already in the container, which is not cleared.
    splitInto(text, delimiters, [&](std::string_view t) { tokens.emplace_back(t); });
}

void tokenize(std::string_view text, std::list<std::string>& tokens, std::string_view delimiters) {
    splitInto(text, delimiters, [&](std::string_view t) { tokens.emplace_back(t); });
}

std::vector<std::string> tokenize(std::string_view text, std::string_view delimiters) {
    std::vector<std::string> tokens;
    tokenize(text, tokens, delimiters);
    return tokens;
}

std::string join(const std::vector<std::string>& texts, std::string_view separator) {
    return joinAll(texts, separator);
}

std::string join(const std::list<std::string>& texts, std::string_view separator) {
    return joinAll(texts, separator);
}

// Only ASCII letters change; bytes above 0x7F stay as they are.
void toLower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

// Blanks here include newlines and carriage returns, as isBlankByte defines them.
std::string trim(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && isBlankByte(text[b]))
        ++b;
    while (e > b && isBlankByte(text[e - 1]))
        --e;
    return std::string(text.substr(b, e - b));
}
