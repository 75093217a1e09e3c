#pragma once
// Travel times between the points of a river system (the release and the history sites, in
// column order) taken from a detection-date file, and their statistics: arithmetic and
// harmonic means with standard errors, and counts. No widgets; the travel-time page lays
// the figures out.
//
// A detection-date file of a large study holds millions of travel times, so the table keeps
// running sums per pair of points instead of the times themselves. The means are the same
// sums in the same order as the functions on a vector give; the variances are updated one
// value at a time (Welford), which agrees with the two-pass formulas to rounding.
#include "config/TextHelpers.h"
#include "results/Matrix.h"

#include <istream>
#include <string>
#include <string_view>
#include <vector>

// The sum divided by the number of values; 0 when there are none.
double arithmeticMean(const std::vector<double>& v);
// The number of values divided by the sum of their reciprocals; 0 when there are none. A
// zero value makes the sum infinite and so the mean 0.
double harmonicMean(const std::vector<double>& v);
// The sum of squared differences from the mean, divided by n - 1; 0 when n < 2.
double sampleVariance(const std::vector<double>& v);
// 1/x for every x, in order.
std::vector<double> reciprocals(const std::vector<double>& v);
// The sample variance of the reciprocals divided by n and by the fourth power of their
// mean; 0 when n < 2.
double harmonicMeanVariance(const std::vector<double>& v);

// The statistics of one pair of points, fed one travel time at a time.
class TravelTimeSums {
public:
    void add(double x);

    long long count() const { return n; }
    double arithmeticMean() const;
    double sampleVariance() const;
    // The square root of the sample variance divided by n.
    double arithmeticMeanError() const;
    double harmonicMean() const;
    double harmonicMeanVariance() const;
    // The square root of harmonicMeanVariance().
    double harmonicMeanError() const;

private:
    // The sums are added in file order, as the functions on a vector add them; the squared
    // differences are kept in extended precision, so that updating them one value at a time
    // loses no more than the two passes over the values would.
    long long n = 0;
    double sum = 0;
    long double mean = 0;
    long double squares = 0; // sum of squared differences from the running mean
    double reciprocalSum = 0;
    long double reciprocalMean = 0;
    long double reciprocalSquares = 0;
};

// The travel-time matrix of a detection-date file: the point names of its header and, for
// every origin a and later destination b, the travel times of the fish last seen at a (or
// released, for a = 0) and first seen at b.
class TravelTimeMatrix {
public:
    // The header "pitcode rel a a b b ...": the names are every second field from field 1
    // (the release, then each site once). No names when field 0 is not exactly "pitcode".
    static std::vector<std::string> pointNames(std::string_view header);

    // Takes the names of the header line and empties the matrix; false when it names none.
    bool readHeader(std::string_view header);
    // One fish: the tag id, the release date, then the first and last detection date of each
    // site. A value of 0 is missing, and so is a field the line does not have; fields beyond
    // the points of the header are ignored.
    void addLine(std::string_view line);

    // How the reading of a whole detection-date file ended.
    enum class Outcome { Read, NoHeader, ReadError };
    // Reads a detection-date file through the line reader: its header (readHeader), then
    // every further line (addLine, without one trailing carriage return; a line past the
    // line bound is skipped). NoHeader when the first line names no point, also for an
    // empty file; ReadError when the stream could not be read to its end, so that the
    // travel times of the lines before the error are not taken for the whole file
    // (failedLine() is the line the error came at).
    Outcome read(std::istream& in);
    long long failedLine() const { return failedLine_; }

    const std::vector<std::string>& names() const { return names_; }
    int size() const { return static_cast<int>(names_.size()); }
    // From point a to point b; filled only for a < b.
    const TravelTimeSums& cell(int a, int b) const { return cells(a, b); }

private:
    std::vector<std::string> names_;
    Matrix<TravelTimeSums> cells{0, 0};
    std::vector<double> values;
    long long failedLine_ = 0;
};
