#pragma once
// Closed-form Cormack-Jolly-Seber estimates of survival and capture probability, with the
// analytic covariance matrix of all of them. Zero counts are not guarded: they give
// infinite or NaN values, which callers show as such.
#include "results/CjsStatistics.h"
#include "results/Matrix.h"
#include "results/OffsetVector.h"

class CjsEstimates {
public:
    explicit CjsEstimates(const CjsStatistics& statistics);

    // Delta-method variance of phi(first) * ... * phi(last); 0 when last < first.
    double productVariance(int first, int last) const;

    // 1..k: survival from i to i + 1; phi(k) is the final product of the survival after k
    // and the capture probability at k + 1, which cannot be separated.
    OffsetVector<double> phi;
    OffsetVector<double> p;     // 2..k: capture probability at occasion j
    OffsetVector<int> phiIndex; // 1..k: index of phi(i) in cov, i - 1
    OffsetVector<int> pIndex;   // 2..k: index of p(j) in cov, k + j - 2
    Matrix<double> cov;         // 2k - 1 square: phi(1)..phi(k), then p(2)..p(k)
};
