#pragma once
// The screening of one fish: the clean-up steps of its history and the checks that flag it,
// in their fixed order, then the capture-history columns of a fish that passed them. Every
// switch and threshold comes from the pass value (PassSettings), and the pass's history
// sites are built from it here. The screen holds no file, stream or sink: what it meets on
// its way (the history at each stage, a censored transport, a fish about to get its columns)
// goes to a trace, through which the run processor writes the sequence file, the warning and
// the date lines.
//
// Worker thread. The run processor makes one for each pass and keeps it for the pass; it
// reads the pass value it was made with, which must outlive it.
#include "config/EventType.h"
#include "engine/HistorySiteList.h"
#include "engine/PassSettings.h"

class FishHistory;
class HistoryEvent;
class ZDErrors;

class FishScreen {
public:
    // What a screening meets on its way; each does nothing unless overridden.
    class Trace {
    public:
        virtual ~Trace() = default;
        // The history at a stage: 'r' as read, 's' with its stages, 'c' merged, 't' after
        // the adult clean-up, 'm' with its columns.
        virtual void stage(const FishHistory& history, char letter);
        // A transported fish seen downstream later: its transport event now counts as U.
        virtual void censored(const FishHistory& history, const HistoryEvent& transport);
        // A fish without flags, its events as screened, just before its columns replace
        // them: the detection dates and travel times are taken from these.
        virtual void passed(const FishHistory& history);
    };

    // Builds the pass's history sites (from the sites configuration) and sets the
    // process-wide code table to the pass's codes (the U code, the adult coding), with which
    // the columns are written.
    explicit FishScreen(const PassSettings& pass);

    const HistorySiteList& sites() const { return sites_; }

    // The type a detection of a detector's type adds to a history: a sample at a transport
    // site is a transport with sampTrans; a transport anywhere else is unknown.
    int detectionType(int detectorType, bool atTransportSite) const {
        if (detectorType == EventType::S && atTransportSite)
            return pass.sampTrans ? EventType::T : EventType::S;
        if (detectorType == EventType::T && !atTransportSite)
            return EventType::U;
        return detectorType;
    }

    // Screens the fish: sets its flags in `errors`, which may hold some already. A fish left
    // without flags gets its columns, and the result is true.
    bool screen(FishHistory& history, ZDErrors& errors, Trace& trace) const;
    bool screen(FishHistory& history, ZDErrors& errors) const;

private:
    const PassSettings& pass;
    HistorySiteList sites_;
};
