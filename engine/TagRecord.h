#pragma once
// What the tagging file says about one fish, and the earliest recapture or mortality event
// kept for it.
#include <string>
#include <vector>

class Site;

struct TagRecord {
    std::string tagId;
    std::string releaseSite;             // "" when not given
    double releaseDate = -1;             // Julian date-time; -1 when not given
    std::vector<std::string> covariates; // in column order
    double recaptureDate = -1;           // -1 when no event is kept
    const Site* recaptureSite = nullptr; // owned by the sites configuration
    std::string recaptureRkm;            // river km of the event as the file gave it
};
