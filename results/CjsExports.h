#pragma once
// The texts of the Cormack-Jolly-Seber page's two exports, as plain Latin-1 text: the
// estimates of every population as comma-separated values, and every population's
// covariance matrix. No widgets; GUI thread. A group of thousands of populations makes
// texts of megabytes: `afterPopulation`, when given, is called after each population's
// lines, so that a page can let the window's events through while they are written.
#include "results/CjsResults.h"

#include <functional>
#include <string>

// The head line, then one line per population: its name (a CSV field), each survival and
// capture probability, the final product and the survival over the whole reach, each with
// its standard error, 12 decimals ("NaN", "Inf").
std::string writeCjsCsv(const CjsResults& results,
                        const std::function<void()>& afterPopulation = {});

// "Covariance Matrix Report for" the group, then each population's matrix (named when there
// are several), a row a line, 8 decimals, a NaN as "NAN".
std::string writeCovarianceReport(const CjsResults& results, const std::string& group,
                                  const std::function<void()>& afterPopulation = {});
