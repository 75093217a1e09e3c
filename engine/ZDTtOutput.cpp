#include "engine/ZDTtOutput.h"

#include "config/ZandorSettings.h"
#include "engine/FishHistory.h"
#include "engine/HistorySiteList.h"

std::string ZDTtOutput::fileName(const std::string& base) const {
    const ZandorSettings& settings = ZandorSettings::instance();
    return settings.outputPath(base + "." + settings.getString(ZandorSettings::TtSuffix));
}

bool ZDTtOutput::isEnabled() const {
    return ZandorSettings::instance().getBool(ZandorSettings::TtFileSwitch);
}

void ZDTtOutput::writeHeader(const HistorySiteList& list) {
    writeSiteHeader("pitcode", list);
}

void ZDTtOutput::writeFish(const FishHistory& history, const HistorySiteList& list) {
    if (!isOpen() || history.events.empty())
        return;
    line.clear();
    history.appendTravelTimeLine(line, list);
    line += '\n';
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}
