#include "engine/FixedNotation.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {
// Writes the integer n with six decimals: the digits of n / 10^6, a point, those of n % 10^6.
void appendMicros(std::string& out, std::uint64_t n, bool negative) {
    static const char pairs[] = "00010203040506070809101112131415161718192021222324"
                                "25262728293031323334353637383940414243444546474849"
                                "50515253545556575859606162636465666768697071727374"
                                "75767778798081828384858687888990919293949596979899";
    char buffer[32];
    char* p = buffer + sizeof buffer;
    std::uint32_t decimals = static_cast<std::uint32_t>(n % 1000000);
    std::uint64_t whole = n / 1000000;
    for (int i = 0; i < 3; ++i) {
        p -= 2;
        std::memcpy(p, pairs + 2 * (decimals % 100), 2);
        decimals /= 100;
    }
    *--p = '.';
    while (whole >= 100) {
        p -= 2;
        std::memcpy(p, pairs + 2 * (whole % 100), 2);
        whole /= 100;
    }
    if (whole >= 10) {
        p -= 2;
        std::memcpy(p, pairs + 2 * whole, 2);
    } else {
        *--p = static_cast<char>('0' + whole);
    }
    if (negative)
        *--p = '-';
    out.append(p, buffer + sizeof buffer);
}

} // namespace

// The text of to_chars in fixed notation with 6 decimals. Zeros, and the dates and -999 of
// the date lines, are made directly: a double from 2^8 to 2^42 is an integer part and a
// fraction of at most 44 bits, whose product with 10^6 is exact in 64 bits and rounds to the
// nearest integer on its own. An exact half, and every other value, goes through to_chars.
void appendFixed(std::string& out, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    if ((bits << 1) == 0) {
        appendMicros(out, 0, negative);
        return;
    }
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const int shift = 1075 - biased;
    if (biased != 0 && shift >= 11 && shift <= 44) {
        const std::uint64_t mantissa =
            (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
        const std::uint64_t mask = (std::uint64_t(1) << shift) - 1;
        const std::uint64_t scaled = (mantissa & mask) * 1000000u;
        const std::uint64_t rest = scaled & mask;
        const std::uint64_t half = std::uint64_t(1) << (shift - 1);
        if (rest != half) {
            appendMicros(out, (mantissa >> shift) * 1000000u + (scaled >> shift) + (rest > half),
                         negative);
            return;
        }
    }
    // Room for the largest double: sign, 309 digits, point and 6 decimals.
    char buffer[std::numeric_limits<double>::max_exponent10 + 20];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, result.ptr);
}
