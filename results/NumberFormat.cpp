/*
 * Writes doubles in fixed notation in two ways. formatNumber and formatSqrt go through
 * std::to_chars, which ignores the locale, while formatFixed uses QString::number.
 */
#include "results/NumberFormat.h"

#include <QByteArray>
#include <QString>

#include <charconv>
#include <cmath>
#include <limits>

std::string formatNumber(double x, int precision) {
    if (std::isnan(x))
        return "NaN";
    const double largest = std::numeric_limits<double>::max();
    // Any value outside the finite range, whether plus or minus infinity, gives Inf.
    if (!(x >= -largest && x <= largest))
        return "Inf";
    precision = precision < 0 ? 0 : precision;
    // The largest double has 309 digits before the point.
    std::string text(size_t(precision) + 320, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), x,
                                      std::chars_format::fixed, precision);
    text.resize(size_t(result.ptr - text.data()));
    return text;
}

std::string formatSqrt(double variance, int precision) {
    if (std::isnan(variance) || variance < 0)
        return "NaN";
    if (variance > std::numeric_limits<double>::max())
        return "Inf";
    return formatNumber(std::sqrt(variance), precision);
}

std::string formatFixed(double x, int precision) {
    const QByteArray text = QString::number(x, 'f', precision).toLatin1();
    return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}
