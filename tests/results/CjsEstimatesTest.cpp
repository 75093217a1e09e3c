/*
 * Checks the Cormack-Jolly-Seber estimator against independent computations. Simulated studies of
 * marked fish are written as DRAVO 2 capture-history text, read through DravoData, reduced to
 * CjsStatistics and estimated by CjsEstimates. The estimates are compared with the textbook
 * Jolly-Seber formulas counted straight from the fish, checked for a zero gradient of a separately
 * coded log-likelihood, and their covariance is compared with its inverse numerical information.
 * Further tests check the summary counts on hand-made histories, the NaN results when no fish is
 * seen again, the size bounds on periods and data sets, and the copy behaviour of OffsetVector and
 * Matrix.
 */
#include "results/CjsEstimates.h"
#include "results/CjsCaptureHistory.h"
#include "results/CjsStatistics.h"
#include "results/DravoData.h"
#include "results/Matrix.h"
#include "results/OffsetVector.h"
#include "results/ParseError.h"

#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A simulated study: every fish released at occasion 1, codes for occasions 1 to k + 1:
// 0 not seen, 1 seen and released again, 2 seen and kept (removed).
struct Study {
    // Number of survival intervals; each fish carries k + 1 codes.
    int k = 0;
    std::vector<std::vector<int>> fish;
};

double uniform(std::mt19937_64& rng) {
    // The top 53 bits of a 64-bit draw scaled by 2^-53 give an evenly spaced double in [0, 1).
    return static_cast<double>(rng() >> 11) * 0x1.0p-53;
}

// phi[t] is the survival from occasion t + 1 to t + 2 (t = 0..k-1); p[t] the capture
// probability at occasion t + 2.
Study simulate(const std::vector<double>& phi, const std::vector<double>& p, double removal, int n,
               unsigned seed) {
    Study s;
    s.k = static_cast<int>(phi.size());
    std::mt19937_64 rng(seed);
    for (int f = 0; f < n; ++f) {
        std::vector<int> codes(s.k + 1, 0);
        // Every fish starts marked and released at the first occasion.
        codes[0] = 1;
        bool alive = true;
        // Per interval: survive with phi[t], then be caught with p[t], then be removed with the
        // removal chance. A death or a removal ends the loop, so all later codes stay 0; p must
        // have at least as many entries as phi.
        for (int t = 0; t < s.k && alive; ++t) {
            alive = uniform(rng) < phi[t];
            if (alive && uniform(rng) < p[t]) {
                codes[t + 1] = uniform(rng) < removal ? 2 : 1;
                alive = codes[t + 1] == 1;
            }
        }
        s.fish.push_back(codes);
    }
    return s;
}

std::string capHistText(const Study& s) {
    std::ostringstream out;
    // nper is k because a row holds k + 1 codes; full_hist keeps the codes that follow a 2, and
    // tagID present makes the first token of each row a tag id.
    out << "Dravo2\nsimulated\nnpop 1\nnper " << s.k << "\nntag " << s.fish.size()
        << "\nfull_hist\ntagID present\ncaptureHistories\n";
    for (std::size_t f = 0; f < s.fish.size(); ++f) {
        out << "3D9.1BF" << f;
        for (int c : s.fish[f])
            out << ' ' << c;
        out << '\n';
    }
    return out.str();
}

// An empty range (from > to), such as occasions k + 2 to k + 1, returns false.
bool seenIn(const std::vector<int>& codes, int from, int to) // occasions from..to, 1-based
{
    for (int o = from; o <= to; ++o)
        if (codes[o - 1] != 0)
            return true;
    return false;
}

// The textbook Jolly-Seber form, counted straight from the fish: parameters in the order
// of the covariance matrix, phi(1)..phi(k-1), lambda, p(2)..p(k).
std::vector<double> jollySeber(const Study& s) {
    const int k = s.k;
    // Indexed by occasion 1..k+1, with 0 unused. R counts releases (code 1), r those releases seen
    // later, m fish caught after an earlier sighting, z fish seen before and after i but not at i.
    std::vector<double> R(k + 2), r(k + 2), m(k + 2), z(k + 2), M(k + 2);
    for (const auto& c : s.fish) {
        for (int i = 1; i <= k; ++i) {
            // Only code 1 is a release; a removal (2) puts nothing back, but it still counts as a
            // capture in m.
            if (c[i - 1] == 1) {
                R[i] += 1;
                if (seenIn(c, i + 1, k + 1))
                    r[i] += 1;
            }
            if (i >= 2 && seenIn(c, 1, i - 1)) {
                if (c[i - 1] != 0)
                    m[i] += 1;
                else if (seenIn(c, i + 1, k + 1))
                    z[i] += 1;
            }
        }
    }
    // M(i), the marked fish at large before occasion i, is m + R z / r; a zero r(i) gives a
    // non-finite value, which the test rejects.
    for (int i = 2; i <= k; ++i)
        M[i] = m[i] + R[i] * z[i] / r[i];
    std::vector<double> theta;
    // For i = 1, M(1) and m(1) are 0, so phi(1) reduces to M(2) / R(1).
    for (int i = 1; i <= k - 1; ++i)
        theta.push_back(M[i + 1] / (M[i] - m[i] + R[i]));
    // The last survival and the last capture cannot be separated; only their product, lambda =
    // r(k) / R(k), is estimable.
    theta.push_back(r[k] / R[k]);
    for (int j = 2; j <= k; ++j)
        theta.push_back(m[j] / M[j]);
    return theta;
}

// The Cormack-Jolly-Seber log-likelihood of every release and its next capture.
class Likelihood {
public:
    // Each release (code 1) at i is filed under its first later nonzero occasion j in next_, or in
    // never_ when none follows.
    explicit Likelihood(const Study& s)
        : k_(s.k), next_(k_ + 2, std::vector<double>(k_ + 2, 0.0)), never_(k_ + 2, 0.0) {
        for (const auto& c : s.fish)
            for (int i = 1; i <= k_; ++i) {
                if (c[i - 1] != 1)
                    continue;
                int j = i + 1;
                while (j <= k_ + 1 && c[j - 1] == 0)
                    ++j;
                if (j <= k_ + 1)
                    next_[i][j] += 1;
                else
                    never_[i] += 1;
            }
    }

    double operator()(const std::vector<double>& theta) const {
        // theta holds phi(1)..phi(k-1) at 0..k-2, lambda at k-1 and p(j) at k + j - 2.
        auto phi = [&](int i) { return theta[i - 1]; }; // i < k
        const double lambda = theta[k_ - 1];
        auto p = [&](int j) { return theta[k_ + j - 2]; };
        double sum = 0;
        for (int i = 1; i <= k_; ++i) {
            double seen = 0;
            for (int j = i + 1; j <= k_ + 1; ++j) {
                // First recapture at j: survive from i to j, be missed at i+1..j-1, be caught at
                // j. For j = k + 1, lambda replaces phi(k) p(k+1), so survivals stop at k-1.
                // Example k = 2, i = 1, j = 3: lambda * phi(1) * (1 - p(2)).
                double prob = j <= k_ ? p(j) : lambda;
                for (int l = i; l <= std::min(j - 1, k_ - 1); ++l)
                    prob *= phi(l);
                for (int l = i + 1; l <= std::min(j - 1, k_); ++l)
                    prob *= 1 - p(l);
                seen += prob;
                sum += next_[i][j] * std::log(prob);
            }
            // The chance of never being seen again is whatever the first recaptures leave over.
            sum += never_[i] * std::log(1 - seen);
        }
        return sum;
    }

private:
    int k_;
    std::vector<std::vector<double>> next_;
    std::vector<double> never_;
};

using Square = std::vector<std::vector<double>>;

// Gauss-Jordan elimination: each row operation on a is repeated on inv, which starts as the
// identity and ends as the inverse.
Square invert(Square a) {
    const std::size_t n = a.size();
    Square inv(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i)
        inv[i][i] = 1;
    for (std::size_t c = 0; c < n; ++c) {
        // Picks the row at or below c with the largest magnitude in column c to limit rounding.
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        std::swap(a[c], a[pivot]);
        std::swap(inv[c], inv[pivot]);
        const double d = a[c][c];
        for (std::size_t j = 0; j < n; ++j) {
            a[c][j] /= d;
            inv[c][j] /= d;
        }
        for (std::size_t r = 0; r < n; ++r)
            if (r != c) {
                const double f = a[r][c];
                for (std::size_t j = 0; j < n; ++j) {
                    a[r][j] -= f * a[c][j];
                    inv[r][j] -= f * inv[c][j];
                }
            }
    }
    return inv;
}

// Central difference (f(x + h) - f(x - h)) / 2h; x is a by-value parameter, so the caller's point
// is untouched.
template <typename F> double partial(const F& f, std::vector<double> x, std::size_t a, double h) {
    x[a] += h;
    const double up = f(x);
    x[a] -= 2 * h;
    return (up - f(x)) / (2 * h);
}

// Inverse of minus the numerical Hessian: the asymptotic covariance of the fit.
Square inverseInformation(const Likelihood& logL, const std::vector<double>& theta) {
    const std::size_t n = theta.size();
    const double h = 1e-4;
    Square info(n, std::vector<double>(n));
    for (std::size_t a = 0; a < n; ++a)
        for (std::size_t b = 0; b < n; ++b) {
            // Nesting two central differences gives the second derivative in a and b, four
            // likelihood calls per cell; the sign turns the Hessian into the information.
            auto da = [&](const std::vector<double>& x) { return partial(logL, x, a, h); };
            info[a][b] = -partial(da, theta, b, h);
        }
    return invert(info);
}

// phi and p must have equal lengths k; removal is the chance that a caught fish is kept.
struct SimulationCase {
    std::vector<double> phi, p;
    double removal;
    int fish;
    unsigned seed;
};

class CjsAgainstLikelihood : public testing::TestWithParam<SimulationCase> {};

} // namespace

TEST_P(CjsAgainstLikelihood, EstimatesAndCovariance) {
    const SimulationCase& c = GetParam();
    const Study study = simulate(c.phi, c.p, c.removal, c.fish, c.seed);
    const int k = study.k;
    std::istringstream in(capHistText(study));
    dravo::DravoData data(in, "simulated.ch");
    // One period per survival interval, so the file's nper matches k.
    ASSERT_EQ(data.numPeriods(), k);
    const CjsStatistics stats(data.population(0), k);
    const CjsEstimates est(stats);

    // 2k - 1 parameters: k - 1 survivals, lambda and k - 1 capture probabilities.
    ASSERT_EQ(est.cov.rows(), 2 * k - 1);
    ASSERT_EQ(est.cov.cols(), 2 * k - 1);
    std::vector<double> theta;
    // phi(k) reads lambda, at index k - 1, so theta follows the Likelihood layout.
    for (int i = 1; i <= k; ++i) {
        EXPECT_EQ(est.phiIndex(i), i - 1);
        theta.push_back(est.phi(i));
    }
    for (int j = 2; j <= k; ++j) {
        EXPECT_EQ(est.pIndex(j), k + j - 2);
        theta.push_back(est.p(j));
    }

    const std::vector<double> textbook = jollySeber(study);
    ASSERT_EQ(textbook.size(), theta.size());
    for (std::size_t a = 0; a < theta.size(); ++a) {
        ASSERT_TRUE(std::isfinite(textbook[a]) && textbook[a] > 0 && textbook[a] < 1) << a;
        // Relative tolerance: the two must agree to about nine significant digits.
        EXPECT_NEAR(theta[a], textbook[a], 1e-9 * textbook[a]) << "parameter " << a;
    }

    // The estimates maximise the likelihood, and the covariance matrix is its inverse
    // information there.
    const Likelihood logL(study);
    const Square inv = inverseInformation(logL, theta);
    for (std::size_t a = 0; a < theta.size(); ++a) {
        // The gradient times the standard error is scale-free, so one bound serves parameters of
        // any spread.
        EXPECT_LT(std::fabs(partial(logL, theta, a, 1e-6)) * std::sqrt(inv[a][a]), 1e-6) << a;
        for (std::size_t b = 0; b < theta.size(); ++b) {
            // Scaling by both standard errors makes the tolerance roughly 1e-4 in correlation
            // units.
            const double scale = std::sqrt(inv[a][a] * inv[b][b]);
            EXPECT_NEAR(est.cov(int(a), int(b)), inv[a][b], 1e-4 * scale)
                << "cell " << a << ", " << b;
        }
    }

    // The product of the survivals by the delta method over the same inverse information.
    double product = 1;
    // The gradient of the product with respect to phi(a) is the product divided by phi(a), which
    // the double sum uses.
    for (int i = 1; i <= k - 1; ++i)
        product *= theta[i - 1];
    double variance = 0;
    for (int a = 0; a < k - 1; ++a)
        for (int b = 0; b < k - 1; ++b)
            variance += product / theta[a] * product / theta[b] * inv[a][b];
    EXPECT_NEAR(est.productVariance(1, k - 1), variance, 1e-4 * variance);
    // An empty range, last before first, has variance 0.
    EXPECT_EQ(est.productVariance(1, 0), 0.0);
    for (int i = 1; i <= k; ++i)
        EXPECT_EQ(est.productVariance(i, i), est.cov(i - 1, i - 1)) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Studies, CjsAgainstLikelihood,
    testing::Values(SimulationCase{{0.8, 0.7, 0.9, 0.85}, {0.6, 0.5, 0.7, 0.65}, 0.15, 4000, 1},
                    SimulationCase{{0.75, 0.8}, {0.55, 0.6}, 0.2, 2000, 2}),
    [](const testing::TestParamInfo<SimulationCase>& info) {
        // Names such as "4Survivals4000Fish".
        return std::to_string(info.param.phi.size()) + "Survivals" +
               std::to_string(info.param.fish) + "Fish";
    });

namespace {

// Histories made from their codes; the list owns them.
class Histories {
public:
    void add(const std::string& codes, int count) {
        // Codes are single characters separated by spaces: "1 2 0 0" has 7 characters and so 4
        // occasions.
        const int n = static_cast<int>((codes.size() + 1) / 2);
        auto h = std::make_unique<CjsCaptureHistory>(n);
        for (int p = 1; p <= n; ++p) {
            const char c = codes[static_cast<std::size_t>(2 * (p - 1))];
            if (c == '1')
                h->setDetected(p);
            else if (c == '2')
                h->setRemoved(p);
        }
        // The map is keyed by pointer; owned_ keeps each history alive as long as the map.
        map_.emplace(h.get(), count);
        owned_.push_back(std::move(h));
    }
    const CaptureHistoryMap& map() const { return map_; }

private:
    std::vector<std::unique_ptr<CjsCaptureHistory>> owned_;
    CaptureHistoryMap map_;
};

// Every cell of the covariance matrix that the estimator computes, rather than leaves 0.
bool computedCell(int k, int a, int b) {
    // Indices below k are the survivals and lambda; k..2k-2 are p(2)..p(k).
    auto isPhi = [k](int x) { return x < k; };
    if (a == b)
        return true;
    if (isPhi(a) && isPhi(b))
        return std::abs(a - b) == 1;
    if (isPhi(a) == isPhi(b))
        return false;
    // Example k = 3: cell (0, 3) pairs phi(1) with p(2) and is computed; (0, 4) pairs it with p(3)
    // and is not.
    const int phiI = isPhi(a) ? a + 1 : b + 1;
    const int pJ = isPhi(a) ? b - k + 2 : a - k + 2;
    return pJ == phiI || pJ == phiI + 1;
}

void expectAllNaN(const CjsEstimates& est, int k) {
    for (int i = 1; i <= k; ++i)
        EXPECT_TRUE(std::isnan(est.phi(i))) << i;
    for (int j = 2; j <= k; ++j)
        EXPECT_TRUE(std::isnan(est.p(j))) << j;
    // Computed cells must be NaN, all others exactly 0.
    for (int a = 0; a < 2 * k - 1; ++a)
        for (int b = 0; b < 2 * k - 1; ++b) {
            if (computedCell(k, a, b))
                EXPECT_TRUE(std::isnan(est.cov(a, b))) << a << ", " << b;
            else
                EXPECT_EQ(est.cov(a, b), 0.0) << a << ", " << b;
        }
}

} // namespace

TEST(CjsStatistics, RemovalsAndFirstMarks) {
    Histories h;
    h.add("1 2 0 0", 3); // removed at 2: in m(2), not released there
    h.add("1 1 0 2", 2);
    h.add("1 0 1 2", 1); // removed at k + 1, still seen again after 3
    h.add("0 2 1 0", 4); // first mark is the removal at 2: no recapture there
    h.add("0 2 0 0", 5);
    h.add("2 1 0 0", 6); // a mark after a removal still counts
    const CjsStatistics s(h.map(), 3);

    EXPECT_EQ(s.R.lower(), 1);
    EXPECT_EQ(s.R.upper(), 3);
    EXPECT_EQ(s.m.lower(), 2);
    EXPECT_EQ(s.m.upper(), 3);
    // Traced from the rows: R(2) = 2 + 6 (second and last rows); r(2) = 2, because the last row is
    // never seen after 2; m(2) = 3 + 2 + 6, because the fourth row's first sighting is at 2; m(3)
    // = 1 + 4.
    const int R[] = {6, 8, 5}, r[] = {6, 2, 1}, m[] = {11, 5};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(s.R(i), R[i - 1]) << i;
        EXPECT_EQ(s.r(i), r[i - 1]) << i;
    }
    for (int i = 2; i <= 3; ++i)
        EXPECT_EQ(s.m(i), m[i - 2]) << i;
}

TEST(CjsStatistics, MergedRowsCountLikeSeparateFish) {
    auto stats = [](const std::string& rows) {
        std::istringstream in("Dravo2\nt\nnpop 1\nnper 2\nntag 4\ncaptureHistories\n" + rows);
        dravo::DravoData data(in, "");
        const CjsStatistics s(data.population(0), 2);
        return std::vector<int>{s.R(1), s.R(2), s.r(1), s.r(2), s.m(2)};
    };
    // Three equal rows against one row with count 3, and a count-0 row against an all-zero row:
    // neither adds releases, and both files declare 4 tags.
    EXPECT_EQ(stats("1 1 1\n1 1 1\n1 1 1\n1 0 1\n"), stats("1 1 1 : 3\n1 0 1\n1 1 0 : 0\n0 0 0\n"));
}

TEST(CjsEstimates, EmptyPopulationAndFishNeverSeenAgain) {
    const CaptureHistoryMap empty;
    expectAllNaN(CjsEstimates(CjsStatistics(empty, 3)), 3);

    Histories h;
    h.add("1 0 0 0", 10);
    const CjsStatistics s(h.map(), 3);
    EXPECT_EQ(s.R(1), 10);
    // With no fish seen after a release, r(1) = 0 and every estimate is NaN.
    EXPECT_EQ(s.r(1), 0);
    expectAllNaN(CjsEstimates(s), 3);
}

TEST(CjsEstimates, PeriodsWhoseCovariancesPassTheBoundAreRefused) {
    const int most = CjsEstimates::maxPeriods();
    // maxPeriods is the largest k whose (2k - 1)^2 doubles fit in the bound, while k + 1 would
    // not.
    EXPECT_LE((2LL * most - 1) * (2LL * most - 1) * 8, CjsEstimates::maxCovarianceBytes);
    EXPECT_GT((2LL * most + 1) * (2LL * most + 1) * 8, CjsEstimates::maxCovarianceBytes);
    EXPECT_NO_THROW(CjsEstimates::checkPeriodCount(most));
    EXPECT_THROW(CjsEstimates::checkPeriodCount(1000), ParseError);
    const CaptureHistoryMap none;
    EXPECT_THROW(CjsEstimates(CjsStatistics(none, 1000)), ParseError);
    try {
        CjsEstimates::checkPeriodCount(most + 1, "big.ch");
        ADD_FAILURE();
    } catch (const ParseError& e) {
        // Given a file name, the error text starts with that name.
        EXPECT_EQ(e.what().rfind("File \"big.ch\", ", 0), 0u) << e.what();
    }
}

TEST(CjsEstimates, DataSetsWhoseCovariancesTogetherPassTheBoundAreRefused) {
    // Eight periods: matrices of 15 x 15 doubles, 1,800 bytes; 9,320 of them fit in 16 MiB.
    const struct {
        long long populations;
        int periods;
        bool refused;
    } cases[] = {
        {1000, 8, false},   {9320, 8, false},     {9321, 8, true}, {1, 724, false},
        {2, 724, true},     {200, 724, true},     {0, 724, false}, {1, 725, true},
        {INT_MAX, 2, true}, {INT_MAX, 724, true},
    };
    // 724 periods give 1447 x 1447 doubles, 16,750,472 bytes, just under 16 MiB (16,777,216); 725
    // periods need 16,796,808. So one population of 724 fits but two do not, and 0 populations
    // always fit.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.populations) + " populations of " +
                     std::to_string(c.periods) + " periods");
        if (c.refused)
            EXPECT_THROW(CjsEstimates::checkDataSetSize(c.populations, c.periods), ParseError);
        else
            EXPECT_NO_THROW(CjsEstimates::checkDataSetSize(c.populations, c.periods));
    }
}

TEST(Containers, OffsetVectorAndMatrix) {
    // Indices 2..4, each 7; a copy is independent of its source, and a lower bound above the upper
    // one gives size 0.
    OffsetVector<int> v(2, 4, 7);
    EXPECT_EQ(v.size(), 3);
    v(4) = 9;
    OffsetVector<int> copy(v);
    copy(2) = 1;
    EXPECT_EQ(v(2), 7);
    EXPECT_EQ(copy(4), 9);
    EXPECT_EQ(OffsetVector<double>(2, 1).size(), 0);
    copy = v;
    EXPECT_EQ(copy(2), 7);
    v.swap(copy);
    EXPECT_EQ(v.lower(), 2);

    Matrix<double> a(2, 3, 0.5);
    a(1, 2) = 4;
    Matrix<double> b(a);
    b(1, 2) = 5;
    EXPECT_EQ(a(1, 2), 4);
    EXPECT_EQ(b(0, 0), 0.5);
    b = a;
    EXPECT_EQ(b(1, 2), 4);
    const Matrix<std::vector<double>> cells(2, 2, std::vector<double>{1});
    EXPECT_EQ(cells(1, 1).size(), 1u);
    // A matrix may have 0 rows and still report its column count.
    const Matrix<double> none(0, 4);
    EXPECT_EQ(none.rows(), 0);
    EXPECT_EQ(none.cols(), 4);
}
