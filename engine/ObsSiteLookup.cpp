/*
 * Answers, for each interrogation row, the site its code names, whether that site is a transport
 * site, and the detector its coils were at its time. The site code of the last call is kept: while
 * rows keep naming it, only the detector is looked up again, through the memo.
 */
#include "engine/ObsSiteLookup.h"

#include "config/Site.h"
#include "config/SitesConfig.h"
#include "engine/ShortText.h"

#include <algorithm>
#include <utility>

ObsSiteLookup::ObsSiteLookup(std::vector<std::string> transportSites)
    : transportSites(std::move(transportSites)) {}

ObsSiteLookup::Result ObsSiteLookup::find(std::string_view siteCode, std::string_view coils,
                                          double time) {
    // A new site code refreshes the observation site, the site and the transport flag together, so
    // `last` always belongs to `code`.
    if (!sameShortText(code, siteCode)) {
        const SitesConfig& config = SitesConfig::instance();
        code.assign(siteCode.data(), siteCode.size());
        obsSite = config.findObsSite(code);
        last.site = config.findSite(code, false);
        last.transport = last.site && std::find(transportSites.begin(), transportSites.end(),
                                                last.site->code) != transportSites.end();
    }
    Result result = last;
    // Found again on every call, since the coils and time change from row to row even when the
    // site does not.
    result.detector = obsSite ? detectors.find(*obsSite, coils, time) : nullptr;
    return result;
}
