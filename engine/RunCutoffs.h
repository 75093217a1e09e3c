#pragma once
// The cut-offs of a run that shape the fish histories: which events count as juvenile and
// how many ocean years an adult has spent. Read from the run settings with the rest of the
// pass (PassSettings) and handed to each FishHistory, which keeps a copy. A plain value (worker
// thread).
struct RunCutoffs {
    int migrationYear = -1;     // -1: none
    double juvenileCutoff = -1; // Julian date-time; -1: none
    bool useSteelheadYear = false;
};
