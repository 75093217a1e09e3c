// The capture-history reader and, for every population it reads, the Cormack-Jolly-Seber
// statistics and estimates, as the estimates page takes them.
#include "fuzz/FuzzSupport.h"
#include "results/CjsEstimates.h"
#include "results/CjsStatistics.h"
#include "results/DravoData.h"
#include "results/ErrorObject.h"

#include <memory>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(zandor_fuzz::text(data, size));
    std::unique_ptr<dravo::DravoData> file;
    try {
        file = std::make_unique<dravo::DravoData>(in, "fuzz.ch");
    } catch (const ErrorObject& error) {
        error.what();
        return 0;
    }

    const int k = file->numPeriods();
    for (int i = 0; i < file->numPopulations(); ++i) {
        file->populationName(i);
        const CaptureHistoryMap& population = file->population(i);
        for (const auto& [history, count] : population) {
            history->toString();
            history->firstPeriod();
            (void)count;
        }
        // The estimator needs two periods at least; the page shows no estimates otherwise.
        if (k < 2)
            continue;
        CjsStatistics statistics(population, k);
        CjsEstimates estimates(statistics);
        estimates.productVariance(1, k - 1);
    }
    return 0;
}
