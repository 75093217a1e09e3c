/*
 * Matches coil text against a detector definition, either by its coil ids or by a prefix of its
 * name, and writes the definition back as a detector line. addCoil keeps each id as written and,
 * when it reads fully as hexadecimal, as an int, so that hasCoil finds "01" from "1". The
 * two-argument forms take a value computed once by coilHexValue.
 */
#include "config/DetectorSpec.h"

#include "config/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <ostream>

long long coilHexValue(const std::string& text) {
    // Empty text has no value, so it never matches by number.
    if (text.empty())
        return -1;
    long long value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return -1;
        value = value * 16 + digit;
        // The check runs after every digit, so the value stays below INT_MAX*16+16 and the later
        // cast to int cannot overflow. For example, "80000000" (2147483648) gives -1 on its last
        // digit.
        if (value > INT_MAX)
            return -1;
    }
    return value;
}

void DetectorSpec::addCoil(const std::string& text) {
    coils.push_back(text);
    const long long value = coilHexValue(text);
    // An id that is not pure hexadecimal, or that passes INT_MAX, is kept only as text and matches
    // only when spelled exactly the same.
    if (value >= 0)
        coilValues.push_back(static_cast<int>(value));
}

bool DetectorSpec::hasCoil(const std::string& text) const {
    return hasCoil(text, coilHexValue(text));
}

bool DetectorSpec::hasCoil(const std::string& text, long long hexValue) const {
    if (std::find(coils.begin(), coils.end(), text) != coils.end())
        return true;
    return hexValue >= 0 && std::find(coilValues.begin(), coilValues.end(),
                                      static_cast<int>(hexValue)) != coilValues.end();
}

bool DetectorSpec::matches(const std::string& text) const {
    return matches(text, coilHexValue(text));
}

bool DetectorSpec::matches(const std::string& text, long long hexValue) const {
    // A text longer than the name cannot be its prefix, so only the coil test remains. An empty
    // text is a prefix of every name and always matches.
    if (text.size() <= name.size()) {
        // The name as written, or with every comma read as a blank, begins with the text.
        bool plain = true, commasAsBlanks = true;
        for (std::size_t i = 0; i < text.size() && (plain || commasAsBlanks); ++i) {
            const char c = name[i];
            plain = plain && c == text[i];
            // Both readings are checked in one pass, and the loop stops once both fail. For
            // example, the name "RIGHT,UP" matches the text "RIGHT U" only through commasAsBlanks.
            commasAsBlanks = commasAsBlanks && (c == ',' ? ' ' : c) == text[i];
        }
        if (plain || commasAsBlanks)
            return true;
    }
    return hasCoil(text, hexValue);
}

std::ostream& operator<<(std::ostream& out, const DetectorSpec& spec) {
    out << EventType::detectorLetter(spec.type) << ": " << Stage::letter(spec.stage) << " : "
        << toString(spec.number) << " : " << spec.name << " :";
    for (const std::string& coil : spec.coils)
        out << ' ' << coil;
    return out;
}
