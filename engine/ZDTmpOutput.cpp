/*
 * Row counting restarts at each open; a row counts even when the file is closed.
 */
#include "engine/ZDTmpOutput.h"

bool ZDTmpOutput::open(const std::string& base) {
    lines = 0;
    return ZDFileOutput::open(base);
}

void ZDTmpOutput::writeLine(const std::string& text) {
    ++lines;
    if (isOpen())
        out << text << '\n';
}
