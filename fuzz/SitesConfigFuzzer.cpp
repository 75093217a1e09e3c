// The sites-configuration text reader: any text, then the written text read back through
// a file, then a few detector look-ups over what was read.
#include "config/SitesConfig.h"
#include "fuzz/FuzzSupport.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SitesConfig config;
    std::istringstream in(zandor_fuzz::text(data, size));
    config.readFrom(in);

    std::ostringstream written;
    written << config;
    SitesConfig again;
    again.load(zandor_fuzz::writeScratchFile("sites_config.txt", written.str()));

    for (const auto& site : again.obsSites()) {
        for (const auto& range : site->ranges) {
            for (const auto& spec : range.detectors) {
                for (const std::string& coil : spec.coils)
                    again.findDetector(site->code, coil, range.start);
                again.findDetector(site->code, spec.name, range.end);
            }
        }
        for (const auto& exception : site->exceptions)
            again.findDetector(site->code, exception.spec.name, exception.start);
    }
    for (const auto& site : again.sites()) {
        again.findSite(site->name);
        again.siteByIndex(site->index);
        site->hasReach();
    }
    return 0;
}
