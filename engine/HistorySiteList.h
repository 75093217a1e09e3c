#pragma once
// The history sites of a pass, juvenile sites first, then adult sites, and the numbers that
// decide the capture-history columns. Filled by the run processor once per pass.
#include <string>
#include <vector>

class Site;

class HistorySiteList {
public:
    // Site i, or null past the end.
    const Site* siteAt(int i) const;
    // Number of history columns: the "nper" of the capture-history file.
    int periodCount() const;
    // Appends the project site found for a code, name or listed code; null when none.
    void addSiteByName(const std::string& name);

    // Position in `sites` of the first column site: 1 when the release site is skipped.
    int firstColumnSite() const { return skipFirst ? 1 : 0; }
    // Juvenile for positions in the juvenile part of `sites`, else adult.
    int stageAt(int position) const;
    int count() const { return static_cast<int>(sites.size()); }
    bool empty() const { return sites.empty(); }

    std::vector<const Site*> sites; // not owned
    int numJuvenile = 0;
    int numMainSites = -1; // negative: every site is a column of its own
    bool skipFirst = false;
};
