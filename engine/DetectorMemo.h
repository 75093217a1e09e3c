#pragma once
// The detectors found for the rows of one interrogation site. The detector of a coil text
// depends on the time of a row only through which of the site's exceptions and ranges are in
// force at it, so an answer stands for every later row with the same coil text while the
// same ones are in force. The interrogation rows of a fish mostly come from a few coils at
// one site, which then cost one look-up each.
#include <cstdint>
#include <string>

class DetectorSpec;
class ObsSite;

class DetectorMemo {
public:
    // ObsSite::findDetector of the site for the coil text and time.
    const DetectorSpec* find(const ObsSite& site, const std::string& coil, double time);

private:
    static constexpr int capacity = 8;
    struct Answer {
        std::string coil;
        const DetectorSpec* detector = nullptr;
    };

    const ObsSite* site = nullptr;
    std::uint64_t inForce = 0; // a bit per exception, then per range, of the site
    int count = 0;             // answers kept for this site and these spans
    int next = 0;              // the answer to replace when all are taken
    Answer answers[capacity];
};
