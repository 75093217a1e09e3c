/*
 * Resolves the pass's site names through the sites configuration and derives the column count and
 * the stage of each position.
 */
#include "engine/HistorySiteList.h"

#include "config/SitesConfig.h"
#include "config/Stage.h"

const Site* HistorySiteList::siteAt(int i) const {
    if (i < 0 || i >= count())
        return nullptr;
    return sites[static_cast<std::size_t>(i)];
}

int HistorySiteList::periodCount() const {
    // With the release site skipped, a list of no sites still has no columns.
    const int n = count() - firstColumnSite();
    if (n <= 0)
        return 0;
    // When main sites are limited, the rest share one combined column: 5 column sites with
    // numMainSites 3 give 4 columns, and 0 main sites give 1.
    if (numMainSites >= 0 && numMainSites < n)
        return numMainSites + 1;
    return n;
}

void HistorySiteList::addSiteByName(const std::string& name) {
    sites.push_back(SitesConfig::instance().findSite(name, false));
}

int HistorySiteList::stageAt(int position) const {
    // Positions count from the start of sites, release site included.
    return position < numJuvenile ? Stage::Juvenile : Stage::Adult;
}
