#pragma once
// One detector definition of an interrogation site: what a detection on its coils means.
#include "config/EventType.h"
#include "config/Stage.h"

#include <iosfwd>
#include <string>
#include <vector>

class DetectorSpec {
public:
    std::string name;
    std::vector<std::string> coils; // coil ids as written
    std::vector<int> coilValues;    // the ids that read completely as hexadecimal numbers
    int type = EventType::I;
    int stage = Stage::Unknown;
    int number = 0; // written back only

    void setType(char letter) { type = EventType::fromLetter(letter); }
    void setStage(char letter) { stage = Stage::fromLetter(letter); }
    void addCoil(const std::string& text);
    // Listed as written, or equal as a hexadecimal number ("1" finds "01", "a1" finds "A1").
    bool hasCoil(const std::string& text) const;
    // The name (also with commas read as blanks) begins with the text, or hasCoil.
    bool matches(const std::string& text) const;

    // Forms of hasCoil and matches for a coil text whose hexadecimal value was read once
    // (hexValue < 0: none), so a look-up over many detectors reads it only once.
    bool hasCoil(const std::string& text, long long hexValue) const;
    bool matches(const std::string& text, long long hexValue) const;
};

// The value of a coil id that is made only of hexadecimal digits and fits an int; else -1.
long long coilHexValue(const std::string& text);

// The detector line: "R: U : 0 : RIGHT : 01 02".
std::ostream& operator<<(std::ostream& out, const DetectorSpec& spec);
