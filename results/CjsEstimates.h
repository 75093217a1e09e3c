#pragma once
// Closed-form Cormack-Jolly-Seber estimates of survival and capture probability, with the
// analytic covariance matrix of all of them. Zero counts are not guarded: they give
// infinite or NaN values, which callers show as such.
#include "results/CjsStatistics.h"
#include "results/Matrix.h"
#include "results/OffsetVector.h"

#include <string>

class CjsEstimates {
public:
    // The covariance matrix of k periods has (2k - 1)^2 cells; more periods than give
    // 16 MiB of them are refused (1,000 periods would take 32 MB).
    static constexpr long long maxCovarianceBytes = 16LL << 20;
    static int maxPeriods();
    // Raises a ParseError naming the file (when given) for a number of periods whose
    // covariance matrix would pass the bound.
    static void checkPeriodCount(int k, const std::string& fileName = std::string());
    // The page holds the estimates of every population at once, and the covariance export
    // writes every matrix: the matrices of all populations together are held to the same
    // bound. Raises a ParseError naming the file (when given) for a data set past it.
    static void checkDataSetSize(long long populations, int k,
                                 const std::string& fileName = std::string());

    // Refuses, before it allocates, a number of periods that checkPeriodCount refuses.
    explicit CjsEstimates(const CjsStatistics& statistics);

    // Delta-method variance of phi(first) * ... * phi(last); 0 when last < first.
    double productVariance(int first, int last) const;
    // The variances of phi(i) and p(j): their diagonal cells of cov.
    double phiVariance(int i) const { return cov(phiIndex(i), phiIndex(i)); }
    double pVariance(int j) const { return cov(pIndex(j), pIndex(j)); }

    // 1..k: survival from i to i + 1; phi(k) is the final product of the survival after k
    // and the capture probability at k + 1, which cannot be separated.
    OffsetVector<double> phi;
    OffsetVector<double> p;     // 2..k: capture probability at occasion j
    OffsetVector<int> phiIndex; // 1..k: index of phi(i) in cov, i - 1
    OffsetVector<int> pIndex;   // 2..k: index of p(j) in cov, k + j - 2
    Matrix<double> cov;         // 2k - 1 square: phi(1)..phi(k), then p(2)..p(k)
};
