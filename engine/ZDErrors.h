#pragma once
// The screening result of one fish: its tag id and fourteen error flags. Written to the
// errors file as the tag id and the flags; read back the same way by the errors page.
#include "engine/ErrorFlags.h"

#include <string>

class ZDErrors : public ErrorFlags {
public:
    // Flag numbers, in the column order of the errors file.
    enum Code {
        JuvenileAfterMigrationYear = 0,
        Minijack = 1,
        NoReleaseData = 2,
        NotReturnedToRiver = 3,
        TagNotFound = 4,
        OutOfSequence = 5,
        ObservedBeforeRelease = 6,
        RemovedBeforeFirstSite = 7,
        BeforeResidualizationCutoff = 8,
        StageUnknown = 9,
        WrongSpecies = 10,
        WrongRun = 11,
        WrongRearType = 12,
        ZeroOrNullCovariate = 13
    };
    static constexpr int NumCodes = 14;

    ZDErrors();

    // Clears every flag and takes the tag id; `valid` is left as it is.
    void reset(const std::string& tag);
    // The tag id, a blank, then the flags.
    void write(std::ostream& out) const override;
    // One blank-delimited word as the tag id; when it is a PIT-tag id the flags follow and
    // the result is true. Otherwise (a header line, an empty line) `valid` becomes false,
    // no flag is read and the result is false.
    bool read(std::istream& in) override;

    std::string tagId;
    bool valid = true;
};

// The message of an error code; "Unknown" for any other code.
const char* errorMessage(int code);
// The name of an error code in the errors-file header (the same text as its message).
const char* errorFlagName(int code);
