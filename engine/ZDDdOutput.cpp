#include "engine/ZDDdOutput.h"

#include "config/ZandorSettings.h"
#include "engine/FishHistory.h"
#include "engine/HistorySiteList.h"

std::string ZDDdOutput::fileName(const std::string& base) const {
    const ZandorSettings& settings = ZandorSettings::instance();
    return settings.outputPath(base + "." + settings.getString(ZandorSettings::DdSuffix));
}

bool ZDDdOutput::isEnabled() const {
    return ZandorSettings::instance().getBool(ZandorSettings::DdFileSwitch);
}

void ZDDdOutput::writeHeader(const HistorySiteList& list) {
    writeSiteHeader("pitcode rel", list);
}

void ZDDdOutput::writeFish(const FishHistory& history, const HistorySiteList& list) {
    if (!isOpen() || history.events.empty())
        return;
    line.clear();
    history.appendDetectionDateLine(line, list);
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}
