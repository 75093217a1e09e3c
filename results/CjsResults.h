#pragma once
// The Cormack-Jolly-Seber estimates of every population of one capture-history file, as the
// Cormack-Jolly-Seber page and its two exports use them. No widgets; GUI thread. Each
// build of the page owns the results it reads and frees them when its texts are written.
#include "results/CjsEstimates.h"
#include "results/DravoData.h"

#include <istream>
#include <memory>
#include <string>
#include <vector>

class CjsResults {
public:
    // Reads the data set and, when it has two periods or more, estimates each of its
    // populations. Throws what the reader and the estimator throw (an ErrorObject).
    CjsResults(std::istream& in, const std::string& fileName);

    // The estimator needs two periods: a data set of fewer has no estimates.
    bool hasEstimates() const { return data_.numPeriods() >= 2; }

    const dravo::DravoData& data() const { return data_; }
    int periods() const { return data_.numPeriods(); }
    int populations() const { return data_.numPopulations(); }
    const CjsEstimates& estimates(int population) const;

    // The survival over the whole reach, phi(1) * ... * phi(k - 1), and its variance.
    double overallSurvival(int population) const;
    double overallSurvivalVariance(int population) const;

private:
    dravo::DravoData data_;
    std::vector<std::unique_ptr<CjsEstimates>> estimates_; // in population order
};
