#pragma once
// Numbers as the report pages and their exports write them: fixed notation with a given
// number of decimals, whatever the user's locale, and "NaN" or "Inf" for values that are
// not finite, never the C library's own texts.
#include <string>

// Fixed notation with `precision` decimals (0.5 with 4 gives 0.5000); "NaN" for a NaN and
// "Inf" for either infinity. A negative precision counts as 0.
std::string formatNumber(double x, int precision);

// The square root of a variance in fixed notation: "NaN" for a NaN or a negative variance,
// "Inf" for plus infinity (0.25 with 3 gives 0.500).
std::string formatSqrt(double variance, int precision);

// Fixed notation as the toolkit writes it (QString::number with format 'f'): "nan", "inf"
// and "-inf" for values that are not finite, ties rounded away from zero. The
// Cormack-Jolly-Seber page's cells and the covariance export have always been written so.
std::string formatFixed(double x, int precision);
