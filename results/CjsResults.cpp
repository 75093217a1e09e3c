/*
 * Reads the data set, then turns each population's histories into summary counts and those into
 * estimates, stored by population index. The survival over the whole reach is recomputed from
 * phi(1) to phi(k - 1) on each call.
 */
#include "results/CjsResults.h"

#include "results/CjsStatistics.h"

CjsResults::CjsResults(std::istream& in, const std::string& fileName) : data_(in, fileName) {
    // With fewer than two periods estimates_ stays empty, so estimates() then throws
    // std::out_of_range from at().
    if (!hasEstimates())
        return;
    for (int i = 0; i < data_.numPopulations(); ++i) {
        const CjsStatistics statistics(data_.population(i), data_.numPeriods());
        estimates_.push_back(std::make_unique<CjsEstimates>(statistics));
    }
}

const CjsEstimates& CjsResults::estimates(int population) const {
    return *estimates_.at(static_cast<std::size_t>(population));
}

double CjsResults::overallSurvival(int population) const {
    const CjsEstimates& estimate = estimates(population);
    double product = 1;
    // For k = 2 the product is phi(1) alone.
    for (int i = 1; i <= periods() - 1; ++i)
        product *= estimate.phi(i);
    return product;
}

double CjsResults::overallSurvivalVariance(int population) const {
    return estimates(population).productVariance(1, periods() - 1);
}
