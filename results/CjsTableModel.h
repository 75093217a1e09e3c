#pragma once
// What the tables of the Cormack-Jolly-Seber page hold, without widgets: what each
// occasion stands for (the release, or the first site when the pass released there, then
// the site of each period's column, by their short names), the heads of the survival and
// capture columns, and each population's estimate cells, "estimate (standard error)". The
// page lays these out as separate tables or one. GUI thread; built for one page build.
#include "results/CjsResults.h"

#include <string>
#include <vector>

class RunInfoDocument;

class CjsTableModel {
public:
    // The decimals of the estimates and of their standard errors are the user's settings.
    CjsTableModel(const CjsResults& results, const RunInfoDocument& info, int estimateDecimals,
                  int errorDecimals);

    int periods() const { return results.periods(); }
    int populations() const { return results.populations(); }
    const std::string& populationName(int i) const { return results.data().populationName(i); }

    // The heads of the survival columns from column 1 on: each reach ("Rel-A", "A-B"), then
    // the whole reach of the product column, as far as the occasions have sites.
    const std::vector<std::string>& survivalHeads() const { return survival; }
    // The heads of the capture probabilities p(2) to p(k): the site of each ("" past the
    // last one the run-info names).
    const std::vector<std::string>& captureHeads() const { return capture; }
    // The columns that "Capture Probability" spans in one table: the main sites' ones.
    int captureSpan() const;

    // A population's cells: the survivals phi(1) to phi(k - 1) and the survival over the
    // whole reach; the capture probabilities p(2) to p(k); the final product phi(k).
    std::vector<std::string> survivalCells(int population) const;
    std::vector<std::string> captureCells(int population) const;
    std::string finalProductCell(int population) const;

private:
    std::string cell(double estimate, double variance) const;

    const CjsResults& results;
    int mainSites;
    int estimateDecimals;
    int errorDecimals;
    std::vector<std::string> survival;
    std::vector<std::string> capture;
};
