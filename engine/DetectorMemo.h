#pragma once
// The detectors found for the rows of the interrogation sites. The detector of a coil text
// depends on the time of a row only through which of the site's exceptions and ranges are in
// force at it, so an answer stands for every later row of the site with the same coil text
// while the time stays within the span where the same ones are in force. The rows of a file
// come from a few coils at a few sites, which then cost one look-up each.
#include <cstdint>
#include <string>
#include <string_view>

class DetectorSpec;
class ObsSite;

class DetectorMemo {
public:
    // ObsSite::findDetector of the site for the coil text and time.
    const DetectorSpec* find(const ObsSite& site, std::string_view coil, double time);

private:
    static constexpr int siteCapacity = 16;
    static constexpr int answerCapacity = 8;
    struct Answer {
        std::uint64_t key = 0; // the coil text packed, when it has at most 7 characters
        std::string coil;      // the coil text, when it has more
        const DetectorSpec* detector = nullptr;
    };
    struct SiteAnswers {
        const ObsSite* site = nullptr;
        double from = 1; // the span, both ends inclusive; empty at first
        double to = 0;
        int count = 0; // answers kept for this span
        int next = 0;  // the answer to replace when all are taken
        Answer answers[answerCapacity];
    };

    // Forgets the answers of the entry and works out the times around `time` at which the
    // same exceptions and ranges of its site are in force.
    static void startSpan(SiteAnswers& entry, const ObsSite& site, double time);

    SiteAnswers sites[siteCapacity];
    int last = 0;     // the entry of the last look-up
    int nextSite = 0; // the entry to replace when all are taken
};
