#pragma once
// What the rows of the interrogation file name: the site of the river a row's interrogation
// site code stands for, the detector its coils were at its time, and whether the site is one
// of the pass's transport sites. Rows mostly name the site and coils of the row before, so
// the last site is kept and the detectors are memoised.
//
// Works on the loaded sites configuration, which does not change during a run; one object
// serves one thread (the interrogation file's reading thread, during a pass).
#include "engine/DetectorMemo.h"

#include <string>
#include <string_view>
#include <vector>

class DetectorSpec;
class ObsSite;
class Site;

class ObsSiteLookup {
public:
    struct Result {
        const Site* site = nullptr;             // null: no site of that code
        const DetectorSpec* detector = nullptr; // null: no detector for the coils then
        bool transport = false;                 // the site is a transport site
    };

    explicit ObsSiteLookup(std::vector<std::string> transportSites);

    Result find(std::string_view siteCode, std::string_view coils, double time);

private:
    std::vector<std::string> transportSites;
    std::string code; // of the last site looked up; none at first (no site code is empty)
    const ObsSite* obsSite = nullptr;
    Result last;
    DetectorMemo detectors;
};
