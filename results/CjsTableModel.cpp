#include "results/CjsTableModel.h"

#include "config/SitesConfig.h"
#include "engine/RunInfoDocument.h"
#include "results/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {
// A site as the table heads name it: its short name, or its code when the sites
// configuration does not know it.
std::string siteLabel(const std::string& code) {
    const Site* site = SitesConfig::instance().findSite(code);
    return site ? site->shortName : code;
}

// The points the occasions stand for: the release (the first history site when the pass
// released there), then the site of each period's column, as the capture-history writer
// lays them out; at most one per period. Survival i is the reach from point i - 1 to point
// i, capture probability j belongs to point j - 1.
std::vector<std::string> occasionPoints(const RunInfoDocument& info, int k) {
    const std::vector<std::string> sites = info.allSites();
    const bool siteRelease = info.siteRel() && !sites.empty();
    std::vector<std::string> points = {siteRelease ? siteLabel(sites[0]) : std::string("Rel")};
    for (std::size_t i = siteRelease ? 1 : 0; i < sites.size() && points.size() < std::size_t(k);
         ++i)
        points.push_back(siteLabel(sites[i]));
    return points;
}
} // namespace

CjsTableModel::CjsTableModel(const CjsResults& results, const RunInfoDocument& info,
                             int estimateDecimals, int errorDecimals)
    : results(results), mainSites(info.numMainSites()), estimateDecimals(estimateDecimals),
      errorDecimals(errorDecimals) {
    const int k = results.periods();
    const std::vector<std::string> points = occasionPoints(info, k);
    const int known = static_cast<int>(points.size());
    auto point = [&](int i) { return i < known ? points[std::size_t(i)] : std::string(); };
    for (int i = 1; i <= k - 1 && i < known; ++i)
        survival.push_back(point(i - 1) + "-" + point(i));
    if (k - 1 < known)
        survival.push_back(point(0) + "-" + point(k - 1));
    for (int j = 2; j <= k; ++j)
        capture.push_back(point(j - 1));
}

int CjsTableModel::captureSpan() const {
    return std::min(mainSites, periods() - 1);
}

std::string CjsTableModel::cell(double estimate, double variance) const {
    return formatFixed(estimate, estimateDecimals) + " (" +
           formatFixed(std::sqrt(variance), errorDecimals) + ")";
}

std::vector<std::string> CjsTableModel::survivalCells(int population) const {
    const CjsEstimates& estimate = results.estimates(population);
    std::vector<std::string> cells;
    for (int j = 1; j <= periods() - 1; ++j)
        cells.push_back(cell(estimate.phi(j), estimate.phiVariance(j)));
    cells.push_back(
        cell(results.overallSurvival(population), results.overallSurvivalVariance(population)));
    return cells;
}

std::vector<std::string> CjsTableModel::captureCells(int population) const {
    const CjsEstimates& estimate = results.estimates(population);
    std::vector<std::string> cells;
    for (int j = 2; j <= periods(); ++j)
        cells.push_back(cell(estimate.p(j), estimate.pVariance(j)));
    return cells;
}

std::string CjsTableModel::finalProductCell(int population) const {
    const CjsEstimates& estimate = results.estimates(population);
    const int k = periods();
    return cell(estimate.phi(k), estimate.phiVariance(k));
}
