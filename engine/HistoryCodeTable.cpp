/*
 * Keeps one table of column codes, indexed by event type 0..7 and filled from fixed defaults. The
 * setters change entries in place, so codes set for one pass stay until the next pass changes
 * them.
 */
#include "engine/HistoryCodeTable.h"

#include "config/EventType.h"

namespace {
const char* const defaultCodes[8] = {"2", "1", "2", "2", "2", "1", "0", "I"};

bool isTableType(int type) {
    return type >= 0 && type < 8;
}
} // namespace

HistoryCodeTable& HistoryCodeTable::instance() {
    // A function-local static is built on first use, and later calls return the same table.
    static HistoryCodeTable table;
    return table;
}

HistoryCodeTable::HistoryCodeTable() {
    for (int t = 0; t < 8; ++t)
        codes[t] = defaultCodes[t];
}

void HistoryCodeTable::setCode(int type, const std::string& text) {
    if (!isTableType(type))
        return;
    codes[type] = text.empty() ? std::string(defaultCodes[type]) : text;
}

void HistoryCodeTable::setAdultCoding(bool on) {
    adultCoding_ = on;
    // This rewrites the T entry directly and overrides any earlier setCode for T; switching off
    // sets "2", not the earlier value.
    codes[EventType::T] = on ? "3" : "2";
}

const std::string& HistoryCodeTable::codeFor(int type) const {
    static const std::string unknown("U");
    return isTableType(type) ? codes[type] : unknown;
}

const std::string& HistoryCodeTable::adultCode(int type, int oceanYears) const {
    static const std::string upper[4] = {"A", "B", "C", "D"};
    static const std::string lower[4] = {"a", "b", "c", "d"};
    static const std::string none("0");
    if (!adultCoding_)
        return codeFor(type);
    // Zero ocean years counts as one: for R, 0 gives "A", 2 gives "B", and 5 or -1 give "D".
    const int years = oceanYears == 0 ? 1 : oceanYears;
    // 1, 2, 3 ocean years; everything else (4 or more, or negative) is the last class.
    const int index = (years >= 1 && years <= 3) ? years - 1 : 3;
    if (type == EventType::R || type == EventType::B)
        return upper[index];
    if (type == EventType::S)
        return lower[index];
    // Under adult coding, types other than R, B and S get "0".
    return none;
}

char HistoryCodeTable::typeLetter(int type) {
    static const char letters[] = {'H', 'R', 'S', 'T', 'U', 'B', 'N'};
    return (type >= 0 && type <= EventType::N) ? letters[type] : 'I';
}

bool HistoryCodeTable::isRemovalType(int type) {
    return type == EventType::H || type == EventType::S || type == EventType::T ||
           type == EventType::U;
}
