/*
 * Builds the two export texts from one CjsResults, walking the populations in index order.
 * writeCjsCsv writes a head line whose width follows the period count k, then one row per
 * population in which each estimate is paired with a field derived from its variance.
 * writeCovarianceReport prints each population's covariance matrix, one matrix row per line. Both
 * call the optional callback once after each population's lines and return the whole text only at
 * the end.
 */
#include "results/CjsExports.h"

#include "results/CsvField.h"
#include "results/NumberFormat.h"

#include <cmath>

namespace {
// Covariances as the covariance export writes them: 8 decimals, a NaN as "NAN".
std::string covarianceValue(double value) {
    return std::isnan(value) ? std::string("NAN") : formatFixed(value, 8);
}
} // namespace

std::string writeCjsCsv(const CjsResults& results, const std::function<void()>& afterPopulation) {
    const int k = results.periods();
    // Both the estimates and the fields derived from their variances use these 12 digits.
    const int digits = 12;
    // For k = 3 the head is
    // "population,s1,s1_se,s2,s2_se,p1,p1_se,p2,p2_se,final_product,final_product_se,overall_s,overall_s_se":
    // 13 fields, matching the 1 + 2 * (2 + 2 + 1 + 1) of each row below.
    std::string text = "population";
    for (int i = 1; i <= k - 1; ++i)
        text += ",s" + std::to_string(i) + ",s" + std::to_string(i) + "_se";
    for (int i = 1; i <= k - 1; ++i)
        text += ",p" + std::to_string(i) + ",p" + std::to_string(i) + "_se";
    text += ",final_product,final_product_se,overall_s,overall_s_se\n";
    for (int i = 0; i < results.populations(); ++i) {
        const CjsEstimates& estimate = results.estimates(i);
        // Appends two fields: the value, then its variance through formatSqrt, which goes under
        // the matching _se head.
        auto value = [&](double x, double variance) {
            text += "," + formatNumber(x, digits) + "," + formatSqrt(variance, digits);
        };
        text += csvField(results.data().populationName(i));
        for (int j = 1; j <= k - 1; ++j)
            value(estimate.phi(j), estimate.phiVariance(j));
        // The capture probabilities start at p(2), so head column pj holds p(j + 1); for k = 3, p1
        // is p(2).
        for (int j = 2; j <= k; ++j)
            value(estimate.p(j), estimate.pVariance(j));
        // phi(k) is the one survival that the s columns leave out, and it fills final_product.
        value(estimate.phi(k), estimate.phiVariance(k));
        value(results.overallSurvival(i), results.overallSurvivalVariance(i));
        text += "\n";
        if (afterPopulation)
            afterPopulation();
    }
    return text;
}

std::string writeCovarianceReport(const CjsResults& results, const std::string& group,
                                  const std::function<void()>& afterPopulation) {
    const int npop = results.populations();
    std::string text = "Covariance Matrix Report for \"" + group + "\"\n\n";
    for (int i = 0; i < npop; ++i) {
        const Matrix<double>& cov = results.estimates(i).cov;
        // A single population's matrix follows the report title directly, with no name line.
        if (npop > 1)
            text +=
                "Covariance Matrix for population \"" + results.data().populationName(i) + "\"\n\n";
        // The rows and columns come from the matrix itself, not from the period count.
        for (int row = 0; row < cov.rows(); ++row) {
            for (int column = 0; column < cov.cols(); ++column) {
                if (column > 0)
                    text += ",";
                text += covarianceValue(cov(row, column));
            }
            text += "\n";
        }
        text += "\n";
        if (afterPopulation)
            afterPopulation();
    }
    return text;
}
