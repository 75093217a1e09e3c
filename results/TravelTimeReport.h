#pragma once
// The texts of the travel-time page, without widgets: the cell of one pair of points in
// each of its three tables, and the comma-separated text of its export. GUI thread.
#include "results/TravelTimeStatistics.h"

#include <string>

// The statistic of one of the page's tables.
enum class TravelTimeStatistic { ArithmeticMean, HarmonicMean, Count };

// The cell of a pair of points: the mean with its standard error in brackets, `decimals`
// decimals each, "NA" for a pair without travel times; or the number of travel times.
std::string travelTimeCell(const TravelTimeSums& times, TravelTimeStatistic statistic,
                           int decimals);

// The head line, then one line for every origin and later destination, in that order: the
// two names (CSV fields), both means with their standard errors ("NA" for a pair without
// travel times) in fixed notation with 15 decimals, and the count.
std::string writeTravelTimeCsv(const TravelTimeMatrix& matrix);
