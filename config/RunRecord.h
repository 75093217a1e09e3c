#pragma once
// One run (release group) as the engine and the results pages carry it:
// seven texts, copied memberwise. outDir and dataDir are empty when the record comes
// from the run settings; the run-info reader fills them.
#include <string>

struct RunRecord {
    std::string name;      // the run's name
    std::string tagFile;   // tagging file name
    std::string obsFile;   // interrogation file name
    std::string recapFile; // recapture file name ("none" when the run has none)
    std::string mortFile;  // mortality file name ("none" when the run has none)
    std::string outDir;    // output folder
    std::string dataDir;   // data folder

    bool operator==(const RunRecord& other) const {
        return name == other.name && tagFile == other.tagFile && obsFile == other.obsFile &&
               recapFile == other.recapFile && mortFile == other.mortFile &&
               outDir == other.outDir && dataDir == other.dataDir;
    }
    bool operator!=(const RunRecord& other) const { return !(*this == other); }
};
