/*
 * Formats the travel-time figures held in TravelTimeSums, both for the page's tables and for the
 * CSV export.
 */
#include "results/TravelTimeReport.h"

#include "results/CsvField.h"
#include "results/NumberFormat.h"

std::string travelTimeCell(const TravelTimeSums& times, TravelTimeStatistic statistic,
                           int decimals) {
    // Count is tested before the empty check, so a pair without travel times shows "0" rather than
    // "NA".
    if (statistic == TravelTimeStatistic::Count)
        return std::to_string(times.count());
    if (times.count() == 0)
        return "NA";
    if (statistic == TravelTimeStatistic::ArithmeticMean)
        return formatNumber(times.arithmeticMean(), decimals) + " (" +
               formatNumber(times.arithmeticMeanError(), decimals) + ")";
    // Every statistic other than Count and ArithmeticMean reaches this line, so HarmonicMean is
    // handled here.
    return formatNumber(times.harmonicMean(), decimals) + " (" +
           formatNumber(times.harmonicMeanError(), decimals) + ")";
}

std::string writeTravelTimeCsv(const TravelTimeMatrix& matrix) {
    const int digits = 15;
    std::string text = "site 1, site 2, arithmetic mean, arithmetic mean se, harmonic mean, "
                       "harmonic mean se, count\n";
    const std::vector<std::string>& names = matrix.names();
    const int n = static_cast<int>(names.size());
    // The loops cover only the upper triangle, one line per pair. For example, with three names
    // the rows come out as (0,1), (0,2) and (1,2).
    for (int a = 0; a + 1 < n; ++a) {
        for (int b = a + 1; b < n; ++b) {
            const TravelTimeSums& times = matrix.cell(a, b);
            text += csvField(names[std::size_t(a)]) + "," + csvField(names[std::size_t(b)]) + ",";
            if (times.count() == 0) {
                // The count column still gets 0, so every row has all seven fields.
                text += "NA,NA,NA,NA,0\n";
                continue;
            }
            text += formatNumber(times.arithmeticMean(), digits) + "," +
                    formatNumber(times.arithmeticMeanError(), digits) + "," +
                    formatNumber(times.harmonicMean(), digits) + "," +
                    formatNumber(times.harmonicMeanError(), digits) + "," +
                    std::to_string(times.count()) + "\n";
        }
    }
    return text;
}
