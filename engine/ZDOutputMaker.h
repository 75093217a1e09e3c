#pragma once
// Where the run processor reports while it works: messages with a level, the name of the
// current step and progress (bytes of the file being read, or items of a list). The
// processor knows nothing of threads or windows; the capture-history worker is the sink
// and overrides every operation to post events.
#include <cstdint>
#include <string>

class ZDOutputMaker {
public:
    enum Level { Info = 1, Error = 2, Warning = 3 };

    virtual ~ZDOutputMaker();

    virtual void setProgressRange(int n);
    virtual void setProgress(int n);
    virtual void setLabel(const std::string& text);
    // Byte progress: the size of the file, then the length of each line read plus one.
    // 64-bit, so that files over 2 GiB are counted whole.
    virtual void startProgress(std::int64_t total);
    virtual void addProgress(std::int64_t n);
    virtual void message(const std::string& text, int level) = 0;

    int range = 0;               // maximum of the item count
    int value = 0;               // current item count
    std::int64_t totalBytes = 0; // size of the file being read
    std::int64_t doneBytes = 0;  // bytes of that file read so far
    std::string label;           // current progress label
};
