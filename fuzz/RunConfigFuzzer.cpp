// The run-configuration file: the XML form from memory, the older text form from a
// stream, and both through load() of a file; then typed reads of every entry read.
#include "config/Settings.h"
#include "fuzz/FuzzSupport.h"

#include <sstream>

namespace {
void readEvery(const Settings& settings) {
    for (const ParamDef& entry : settings.entries) {
        settings.getInt(entry.name);
        settings.getDouble(entry.name);
        settings.getBool(entry.name);
        settings.getList(entry.name);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes = zandor_fuzz::text(data, size);

    Settings xml;
    if (xml.fromXml(bytes)) {
        readEvery(xml);
        xml.toXml();
    }

    Settings textForm;
    std::istringstream in(bytes);
    in >> textForm;
    readEvery(textForm);

    Settings loaded;
    loaded.load(zandor_fuzz::encodedPath(zandor_fuzz::writeScratchFile("run.zdc", bytes)));
    readEvery(loaded);
    return 0;
}
