/*
 * Gives two kinds of travel-time statistics. The vector functions compute the means and variances
 * in two passes over stored values. TravelTimeSums gets the same figures from running sums fed one
 * value at a time. TravelTimeMatrix reads a detection-date file: the header fixes the point names
 * and sizes the cells and the values buffer, then each fish line is parsed into values and its
 * differences are added to the cells.
 */
#include "results/TravelTimeStatistics.h"

#include "config/LineReader.h"
#include "config/TextHelpers.h"

#include <cmath>

double arithmeticMean(const std::vector<double>& v) {
    if (v.empty())
        return 0;
    double sum = 0;
    for (double x : v)
        sum += x;
    return sum / double(v.size());
}

double harmonicMean(const std::vector<double>& v) {
    if (v.empty())
        return 0;
    double sum = 0;
    for (double x : v)
        sum += 1 / x;
    return double(v.size()) / sum;
}

double sampleVariance(const std::vector<double>& v) {
    if (v.size() < 2)
        return 0;
    const double mean = arithmeticMean(v);
    double sum = 0;
    for (double x : v)
        sum += (x - mean) * (x - mean);
    return sum / double(v.size() - 1);
}

std::vector<double> reciprocals(const std::vector<double>& v) {
    std::vector<double> r;
    r.reserve(v.size());
    for (double x : v)
        r.push_back(1 / x);
    return r;
}

double harmonicMeanVariance(const std::vector<double>& v) {
    if (v.size() < 2)
        return 0;
    const std::vector<double> r = reciprocals(v);
    const double m = arithmeticMean(r);
    // The variance of the reciprocals over n, divided by the fourth power of their mean (delta
    // method).
    return sampleVariance(r) / double(v.size()) / (m * m * m * m);
}

void TravelTimeSums::add(double x) {
    ++n;
    const long double count = static_cast<long double>(n);
    sum += x;
    const long double delta = x - mean;
    // Welford's update: delta uses the old mean and the next line uses the new one, so this order
    // of steps is required for squares to accumulate the squared differences.
    mean += delta / count;
    squares += delta * (x - mean);

    const double r = 1 / x;
    reciprocalSum += r;
    const long double rDelta = r - reciprocalMean;
    reciprocalMean += rDelta / count;
    reciprocalSquares += rDelta * (r - reciprocalMean);
}

double TravelTimeSums::arithmeticMean() const {
    // Dividing the plain sum, rather than returning the running mean, keeps the result identical
    // to the vector function, which adds in the same order.
    return n == 0 ? 0 : sum / double(n);
}

double TravelTimeSums::sampleVariance() const {
    return n < 2 ? 0 : static_cast<double>(squares / static_cast<long double>(n - 1));
}

double TravelTimeSums::arithmeticMeanError() const {
    return n == 0 ? 0 : std::sqrt(sampleVariance() / double(n));
}

double TravelTimeSums::harmonicMean() const {
    // A zero travel time makes its reciprocal and so reciprocalSum infinite, and the mean 0, just
    // as in the vector version.
    return n == 0 ? 0 : double(n) / reciprocalSum;
}

double TravelTimeSums::harmonicMeanVariance() const {
    if (n < 2)
        return 0;
    const long double count = static_cast<long double>(n);
    // The mean is taken from reciprocalSum rather than reciprocalMean, matching how the two-pass
    // function gets its mean.
    const long double m = reciprocalSum / count;
    return static_cast<double>(reciprocalSquares / (count - 1) / count / (m * m * m * m));
}

double TravelTimeSums::harmonicMeanError() const {
    // For n < 2 the variance is 0, so the error is 0 too.
    return std::sqrt(harmonicMeanVariance());
}

namespace {

bool isFieldSeparator(char c) {
    return c == ' ' || c == '\t';
}

// Calls `field` with each maximal run of non-blank characters, until it returns false.
template <typename F> void forEachField(std::string_view line, F field) {
    std::size_t i = 0;
    const std::size_t end = line.size();
    while (i < end) {
        while (i < end && isFieldSeparator(line[i]))
            ++i;
        if (i == end)
            return;
        const std::size_t start = i;
        while (i < end && !isFieldSeparator(line[i]))
            ++i;
        if (!field(line.substr(start, i - start)))
            return;
    }
}

} // namespace

std::vector<std::string> TravelTimeMatrix::pointNames(std::string_view header) {
    std::vector<std::string> names;
    int index = 0;
    bool valid = true;
    // Field 0 must be "pitcode", and every odd field gives a name. For example, "pitcode rel rel
    // BON BON MCN MCN" yields rel, BON and MCN. Returning valid stops the scan at a bad first
    // field.
    forEachField(header, [&](std::string_view field) {
        if (index == 0)
            valid = field == "pitcode";
        else if (index % 2 == 1)
            names.emplace_back(field);
        ++index;
        return valid;
    });
    if (!valid)
        names.clear();
    return names;
}

bool TravelTimeMatrix::readHeader(std::string_view header) {
    names_ = pointNames(withoutCarriageReturn(header));
    const int n = size();
    cells = Matrix<TravelTimeSums>(n, n);
    // One release date plus a first and a last date for each of the n-1 sites gives 2n-1 values;
    // for n = 3 that is 5.
    values.assign(n > 0 ? std::size_t(2 * n - 1) : 0, 0.0);
    return n > 0;
}

void TravelTimeMatrix::addLine(std::string_view line) {
    const int n = size();
    if (n < 2)
        return;
    // Clearing the buffer first makes fields the line lacks read as 0, which means missing.
    std::fill(values.begin(), values.end(), 0.0);
    const std::size_t wanted = values.size();
    std::size_t index = 0; // fields after the tag id
    bool tagId = true;
    forEachField(line, [&](std::string_view field) {
        if (tagId) {
            tagId = false;
            return true;
        }
        values[index++] = toDouble(field);
        // Parsing stops once the buffer is full, so extra fields are ignored.
        return index < wanted;
    });

    for (int a = 0; a + 1 < n; ++a) {
        // For n = 3 the values are [rel, BON first, BON last, MCN first, MCN last]. For a = 1 the
        // origin is values[2], BON's last date, and for b = 2 the destination is values[3], MCN's
        // first date.
        const double origin = a == 0 ? values[0] : values[std::size_t(2 * a)];
        if (origin == 0)
            continue;
        for (int b = a + 1; b < n; ++b) {
            const double destination = values[std::size_t(2 * b - 1)];
            if (destination != 0)
                cells(a, b).add(destination - origin);
        }
    }
}

TravelTimeMatrix::Outcome TravelTimeMatrix::read(std::istream& in) {
    // Clears the names and cells first, so a failed read never leaves the results of an earlier
    // file behind.
    readHeader(std::string_view());
    failedLine_ = 0;
    LineReader reader(in);
    std::string_view line;
    long long lineNumber = 0; // lines handed out
    if (reader.next(line)) {
        lineNumber = 1;
        // An overlong first line counts as no header at all.
        if (reader.overlong() || !readHeader(line))
            return Outcome::NoHeader;
        while (reader.next(line)) {
            ++lineNumber;
            // Overlong lines are skipped but still counted, so lineNumber stays true to the file.
            if (!reader.overlong())
                addLine(withoutCarriageReturn(line));
        }
    }
    if (reader.failed()) {
        // The error came while fetching the line after those handed out; after 10 good lines,
        // failedLine is 11.
        failedLine_ = lineNumber + 1;
        return Outcome::ReadError;
    }
    // Zero lines handed out without a read error means an empty file, which is reported as
    // NoHeader.
    return lineNumber == 0 ? Outcome::NoHeader : Outcome::Read;
}
