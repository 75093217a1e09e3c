#pragma once
// Copying and comparing the short texts of the interrogation rows (tag ids of about 14
// bytes, site codes and coil ids of a few), done for every row: as two overlapping 8- or
// 4-byte words instead of a library call or a byte loop.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace shorttext {
inline std::uint64_t word8(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
inline std::uint32_t word4(const char* p) {
    std::uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
} // namespace shorttext

// Copies n bytes; the ranges must not overlap.
inline void copyShortText(char* to, const char* from, std::size_t n) {
    using namespace shorttext;
    if (n >= 8 && n <= 16) {
        const std::uint64_t head = word8(from);
        const std::uint64_t tail = word8(from + n - 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        const std::uint32_t head = word4(from);
        const std::uint32_t tail = word4(from + n - 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 16) {
        std::memcpy(to, from, n);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            to[i] = from[i];
    }
}

inline bool sameShortText(std::string_view a, std::string_view b) {
    using namespace shorttext;
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    if (n >= 8 && n <= 16)
        return word8(a.data()) == word8(b.data()) &&
               word8(a.data() + n - 8) == word8(b.data() + n - 8);
    if (n >= 4 && n < 8)
        return word4(a.data()) == word4(b.data()) &&
               word4(a.data() + n - 4) == word4(b.data() + n - 4);
    return n == 0 || std::memcmp(a.data(), b.data(), n) == 0;
}
