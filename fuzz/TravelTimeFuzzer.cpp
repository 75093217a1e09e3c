// The detection-date reader of the travel-time page: the matrix of a file's travel times, the
// page's three cells of every pair of points and the text of its export.
#include "fuzz/FuzzSupport.h"
#include "results/TravelTimeReport.h"
#include "results/TravelTimeStatistics.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(zandor_fuzz::text(data, size));
    TravelTimeMatrix matrix;
    if (matrix.read(in) != TravelTimeMatrix::Outcome::Read)
        return 0;
    const int n = matrix.size();
    for (int a = 0; a < n; ++a)
        for (int b = a + 1; b < n; ++b)
            for (const TravelTimeStatistic statistic :
                 {TravelTimeStatistic::ArithmeticMean, TravelTimeStatistic::HarmonicMean,
                  TravelTimeStatistic::Count})
                travelTimeCell(matrix.cell(a, b), statistic, 3);
    writeTravelTimeCsv(matrix);
    return 0;
}
