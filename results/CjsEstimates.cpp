/*
 * Computes Cormack-Jolly-Seber survival phi and capture probability p from the counts R, r and m,
 * then their covariance matrix. The size checks come first: phi is the first member built and
 * takes its size from checkedPeriods, so a refused k throws before cov is allocated.
 * productVariance combines phi and cov for a product of survivals.
 */
#include "results/CjsEstimates.h"

#include "results/ParseError.h"

namespace {
int checkedPeriods(const CjsStatistics& statistics) {
    CjsEstimates::checkPeriodCount(statistics.R.size());
    return statistics.R.size();
}
} // namespace

// Grows k while the matrix of k + 1 periods still fits, so it returns the largest k that fits: 16
// MiB holds 2,097,152 cells, side 1447 fits and 1449 does not, so k = 724.
int CjsEstimates::maxPeriods() {
    int k = 1;
    while (static_cast<long long>(2 * (k + 1) - 1) * (2 * (k + 1) - 1) *
               static_cast<long long>(sizeof(double)) <=
           maxCovarianceBytes)
        ++k;
    return k;
}

void CjsEstimates::checkPeriodCount(int k, const std::string& fileName) {
    if (k > maxPeriods())
        throw ParseError("the number of periods " + std::to_string(k) +
                             " is more than the estimates can take (at most " +
                             std::to_string(maxPeriods()) + ")",
                         fileName);
}

void CjsEstimates::checkDataSetSize(long long populations, int k, const std::string& fileName) {
    checkPeriodCount(k, fileName);
    const long long side = 2LL * k - 1;
    const long long matrixBytes = side * side * static_cast<long long>(sizeof(double));
    // Compared by division, so that no product of the two counts can overflow.
    if (populations <= 0 || matrixBytes <= 0 || populations <= maxCovarianceBytes / matrixBytes)
        return;
    const long long mib = 1LL << 20;
    // Computed only for the message, in long double so that the product cannot overflow.
    const long double total = static_cast<long double>(populations) * matrixBytes;
    throw ParseError("the covariance matrices of " + std::to_string(populations) +
                         " populations of " + std::to_string(k) + " periods would take " +
                         std::to_string(static_cast<long long>(total / mib)) +
                         " MiB, more than the estimates can take (at most " +
                         std::to_string(maxCovarianceBytes / mib) + " MiB)",
                     fileName);
}

CjsEstimates::CjsEstimates(const CjsStatistics& statistics)
    : phi(1, checkedPeriods(statistics)), p(2, statistics.R.size()),
      phiIndex(1, statistics.R.size()), pIndex(2, statistics.R.size()),
      cov(2 * statistics.R.size() - 1, 2 * statistics.R.size() - 1) {
    const int k = statistics.R.size();
    if (k < 1)
        return;

    OffsetVector<double> R(1, k), r(1, k), m(2, k), z(2, k), V(1, k);
    for (int i = 1; i <= k; ++i) {
        R(i) = statistics.R(i);
        r(i) = statistics.r(i);
        // With R = 100 and r = 20, V = 0.05 - 0.01 = 0.04.
        V(i) = 1.0 / r(i) - 1.0 / R(i);
    }
    for (int i = 2; i <= k; ++i)
        m(i) = statistics.m(i);

    // z(i): marked before i, not caught at i, seen after i.
    if (k >= 2) {
        // With r(1) = 20 and m(2) = 15, z(2) = 5; then r(2) = 30 and m(3) = 25 give z(3) = 5 + 30
        // - 25 = 10.
        z(2) = r(1) - m(2);
        for (int i = 2; i <= k - 1; ++i)
            z(i + 1) = z(i) + r(i) - m(i + 1);
    }

    OffsetVector<double> lambda(1, k + 1), tau(2, k + 1);
    for (int i = 1; i <= k; ++i)
        lambda(i) = r(i) / R(i);
    // lambda(k + 1) and tau(k + 1) of 1 reduce phi(k) to lambda(k), the inseparable final product.
    lambda(k + 1) = 1.0;
    for (int i = 2; i <= k; ++i)
        tau(i) = m(i) / (m(i) + z(i));
    tau(k + 1) = 1.0;

    for (int i = 1; i <= k; ++i) {
        // With lambda(1) = 0.2, tau(2) = 0.75 and lambda(2) = 0.3, phi(1) = 0.2 * (0.75 + 0.25 /
        // 0.3) = 0.317.
        phi(i) = lambda(i) * (tau(i + 1) + (1.0 - tau(i + 1)) / lambda(i + 1));
        phiIndex(i) = i - 1;
    }
    for (int j = 2; j <= k; ++j) {
        p(j) = tau(j) / (tau(j) + (1.0 - tau(j)) / lambda(j));
        // For k = 3, phi(1..3) sit at 0..2 and p(2..3) at 3..4, filling the side 2k - 1 = 5.
        pIndex(j) = k + j - 2;
    }

    // Every off-diagonal value goes to both cells, keeping cov symmetric.
    auto set = [this](int a, int b, double value) {
        cov(a, b) = value;
        cov(b, a) = value;
    };
    for (int i = 1; i <= k - 1; ++i) {
        const double q = 1.0 - p(i + 1);
        cov(phiIndex(i), phiIndex(i)) =
            phi(i) * phi(i) *
            (q * q * V(i + 1) + V(i) +
             p(i + 1) * q * (1.0 - lambda(i + 1)) * (1.0 - lambda(i + 1)) /
                 (lambda(i + 1) * (z(i + 1) + m(i + 1))));
    }
    cov(phiIndex(k), phiIndex(k)) = phi(k) * phi(k) * V(k);
    for (int j = 2; j <= k; ++j) {
        const double pq = p(j) * (1.0 - p(j));
        cov(pIndex(j), pIndex(j)) = pq * pq * (V(j) + 1.0 / m(j) + 1.0 / z(j));
    }
    for (int i = 1; i <= k - 1; ++i)
        set(phiIndex(i), phiIndex(i + 1), -phi(i) * phi(i + 1) * (1.0 - p(i + 1)) * V(i + 1));
    for (int j = 2; j <= k; ++j)
        set(pIndex(j), phiIndex(j), phi(j) * p(j) * (1.0 - p(j)) * V(j));
    for (int i = 1; i <= k - 1; ++i) {
        const double q = 1.0 - p(i + 1);
        set(pIndex(i + 1), phiIndex(i),
            -phi(i) * p(i + 1) * q * q * ((1.0 - r(i + 1) / R(i + 1)) / z(i + 1) + V(i + 1)));
    }
}

double CjsEstimates::productVariance(int first, int last) const {
    if (last < first)
        return 0.0;
    // g(j) is the derivative of the product by phi(j): the product of the other phi values.
    OffsetVector<double> g(first, last, 1.0);
    for (int j = first; j <= last; ++j)
        for (int i = first; i <= last; ++i)
            if (i != j)
                g(j) *= phi(i);
    // For first = 1 and last = 2 the sum is phi(2)^2 var phi(1) + phi(1)^2 var phi(2) + 2 phi(1)
    // phi(2) cov(phi(1), phi(2)).
    double sum = 0.0;
    for (int j = first; j <= last; ++j)
        for (int l = first; l <= last; ++l)
            sum += g(j) * g(l) * cov(phiIndex(j), phiIndex(l));
    return sum;
}
