#pragma once
// Numbers in fixed notation with six decimals, as the detection-date and travel-time lines
// write them: the same text as std::to_chars with std::chars_format::fixed and precision 6,
// made without it for the values those lines hold most (zeros, dates, -999), since they
// are written for every fish.
#include <string>

// Appends the text of the value.
void appendFixed(std::string& out, double value);
