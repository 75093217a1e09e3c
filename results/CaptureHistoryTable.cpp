#include "results/CaptureHistoryTable.h"

#include "config/TextHelpers.h"
#include "engine/RunInfoDocument.h"

#include <algorithm>

CaptureHistoryTable captureHistoryTable(const RunInfoDocument& doc,
                                        const std::vector<std::string>& lines) {
    CaptureHistoryTable table;
    if (lines.empty())
        return table;
    for (const std::string& line : lines) {
        table.rows.push_back(tokenize(line, " \t\r\n"));
        table.columns = std::max(table.columns, static_cast<int>(table.rows.back().size()));
    }
    table.columns = std::max(table.columns, 1);
    table.labels = captureHistoryLabels(doc, table.columns);
    return table;
}

std::vector<std::string> captureHistoryLabels(const RunInfoDocument& doc, int columns) {
    std::vector<std::string> labels = {"Tag ID"};
    const bool tallen = doc.outputFormat() == "TALLEN";
    if (!tallen)
        labels.push_back("rel");
    std::vector<std::string> sites = doc.juvenileSites();
    const std::size_t juvenile = sites.size();
    for (const std::string& site : doc.adultSites())
        sites.push_back(site);
    // The columns are those the capture-history writer lays out: with the run's own site
    // release the first site is the release and no column; then numMainSites columns of one
    // site each and one combined column for the rest (every site its own column when
    // numMainSites is negative or covers them all).
    const std::size_t skip = doc.siteRel() && !sites.empty() ? 1 : 0;
    const std::size_t columnSites = sites.size() - skip;
    const std::size_t mainSites =
        doc.numMainSites() < 0 ? columnSites : static_cast<std::size_t>(doc.numMainSites());
    std::string label;
    for (std::size_t i = 0; i < columnSites; ++i) {
        const std::size_t position = skip + i; // in the whole list, juvenile sites first
        if (i <= mainSites)
            label = sites[position];
        else
            label += "+" + sites[position];
        if (position >= juvenile)
            label += "a";
        if (i < mainSites)
            labels.push_back(label);
    }
    if (columnSites > mainSites)
        labels.push_back(label);
    // Every column after the sites holds an individual covariate.
    if (!tallen)
        for (int i = 1; static_cast<int>(labels.size()) < columns; ++i)
            labels.push_back("icov " + std::to_string(i));
    if (static_cast<int>(labels.size()) > columns)
        labels.resize(static_cast<std::size_t>(std::max(columns, 0)));
    return labels;
}
