/*
 * Keeps a vector of booleans sized once at construction, where a negative count gives no flags,
 * and checks the bounds of every numbered access.
 */
#include "engine/ErrorFlags.h"

#include <istream>
#include <ostream>

ErrorFlags::ErrorFlags(int count) : flags(count > 0 ? count : 0, false) {}

ErrorFlags::~ErrorFlags() = default;

void ErrorFlags::set(int i) {
    if (i >= 0 && i < count())
        flags[i] = true;
}

void ErrorFlags::clearAll() {
    flags.assign(flags.size(), false);
}

void ErrorFlags::write(std::ostream& out) const {
    for (std::size_t i = 0; i < flags.size(); ++i) {
        if (i > 0)
            out << ' ';
        out << (flags[i] ? '1' : '0');
    }
}

bool ErrorFlags::read(std::istream& in) {
    for (std::size_t i = 0; i < flags.size(); ++i) {
        int value = 0;
        // A failed number leaves the stream's fail state set, and operator>> passes that on. A
        // value such as 2 is consumed and then stops the reading. Example: three flags and input
        // "1 0" set flag 0, clear flag 1 and keep flag 2.
        if (!(in >> value))
            break;
        if (value == 1)
            flags[i] = true;
        else if (value == 0)
            flags[i] = false;
        else
            break;
    }
    return true;
}

bool ErrorFlags::none() const {
    for (bool flag : flags) {
        if (flag)
            return false;
    }
    return true;
}

bool ErrorFlags::test(int i) const {
    return i >= 0 && i < count() && flags[i];
}

std::ostream& operator<<(std::ostream& out, const ErrorFlags& flags) {
    flags.write(out);
    return out;
}

std::istream& operator>>(std::istream& in, ErrorFlags& flags) {
    flags.read(in);
    return in;
}
