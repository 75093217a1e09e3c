#pragma once
// The errors file of a run ("<run>.err"): a header naming the fields, then the tag id and
// the fourteen error flags of each fish that failed a check.
#include "engine/ZDFileOutput.h"

class ZDErrors;

class ZDErrorsOutput : public ZDFileOutput {
public:
    explicit ZDErrorsOutput(ZDOutputMaker* sink = nullptr) : ZDFileOutput(sink) {}

    void writeHeader();
    void writeErrors(const ZDErrors& record);
};
