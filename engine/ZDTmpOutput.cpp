#include "engine/ZDTmpOutput.h"

#include "config/ZandorSettings.h"

bool ZDTmpOutput::open(const std::string& base) {
    lines = 0;
    return ZDFileOutput::open(base);
}

std::string ZDTmpOutput::fileName(const std::string& base) const {
    return ZandorSettings::instance().outputPath(base + "_tmp.txt");
}

void ZDTmpOutput::writeLine(const std::string& text) {
    ++lines;
    if (isOpen())
        out << text << '\n';
}
