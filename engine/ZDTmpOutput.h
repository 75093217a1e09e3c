#pragma once
// The row file of a pass ("<pass>_tmp.txt"): holds the capture-history rows until the
// header counts are known. Always on.
#include "engine/ZDFileOutput.h"

class ZDTmpOutput : public ZDFileOutput {
public:
    explicit ZDTmpOutput(ZDOutputMaker* sink = nullptr) : ZDFileOutput(sink) {}

    bool open(const std::string& base) override;

    // Appends the text and a line feed when the file is open; counts every row asked for.
    void writeLine(const std::string& text);
    // Rows asked for since open, whether or not they reached the file.
    long long lineCount() const { return lines; }

private:
    long long lines = 0;
};
