#pragma once
// The capture-history code written for each event type. One process-wide table: the run
// processor sets the U code and the adult coding at the start of every pass, the history
// columns write the codes, the tag tracker shows the type letters.
#include <string>

class HistoryCodeTable {
public:
    static HistoryCodeTable& instance();

    // Types outside 0..7 are ignored; an empty text restores the type's default code.
    void setCode(int type, const std::string& text);
    // On: adult columns are written by ocean year and the T code becomes "3"; off: "2".
    void setAdultCoding(bool on);
    bool adultCoding() const { return adultCoding_; }

    // "U" for a type outside 0..7.
    const std::string& codeFor(int type) const;
    // Adult column code: by ocean year when the adult coding is on, else codeFor(type).
    const std::string& adultCode(int type, int oceanYears) const;

    // H R S T U B N for 0..6, I for anything else. Reads no state of the table.
    static char typeLetter(int type);
    // H, S, T and U end a fish's history in the river.
    static bool isRemovalType(int type);

private:
    HistoryCodeTable();

    std::string codes[8];
    bool adultCoding_ = false;
};
