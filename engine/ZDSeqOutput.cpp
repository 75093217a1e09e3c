#include "engine/ZDSeqOutput.h"

#include "engine/FishHistory.h"

bool ZDSeqOutput::open(const std::string& base) {
    readTag.clear();
    return ZDFileOutput::open(base);
}

void ZDSeqOutput::writeStage(const FishHistory& history, char letter) {
    // A file that is not open gets nothing, and opening it forgets the tag kept.
    if (!isOpen())
        return;
    if (letter == 'r') {
        if (history.events.empty())
            readTag.clear();
        else
            readTag = history.tagId;
    }
    if (history.events.empty())
        return;
    // After the columns are built every fish holds events; a fish that came without any
    // detection or removal still gets no line.
    if (letter == 'm' && (readTag.empty() || readTag != history.tagId))
        return;
    out << letter << ' ' << (history.isOutOfSequence() ? '1' : '0') << ' ' << history << '\n';
}
