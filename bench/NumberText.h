#pragma once
// The benchmark's output lines, and numbers as text for them, independent of the user's
// locale (the toolkit sets the C library's locale from the environment at start-up).
#include <charconv>
#include <cstdio>
#include <string>

// A line on the standard output, at once.
inline void printLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Fixed notation with `decimals` decimals.
inline std::string fixedText(double value, int decimals) {
    char digits[64];
    const auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    return std::string(digits, result.ptr);
}

// `significant` significant digits, as printf's %g writes them.
inline std::string significantText(double value, int significant) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                      std::chars_format::general, significant);
    return std::string(digits, result.ptr);
}
