#pragma once
// The table of the errors page, without widgets: its head row, one row for each error code
// and the total row, from the counts of one errors file. The rows come from the error codes
// and the cells from the columns of ErrorTable.cpp, so that a code or a column more needs
// no edit of the page, which only lays the table out. Plain functions, GUI thread.
#include "results/ErrorCounts.h"

#include <cstddef>
#include <string>
#include <vector>

struct ErrorTable {
    std::vector<std::string> heads;             // one per column
    std::vector<std::vector<std::string>> rows; // one per error code, in code order
    std::vector<std::string> totals;            // the total row; "" where a column has none
    std::size_t totalLabelColumn = 0;           // the column whose total cell names the row
};

ErrorTable errorTable(const ErrorCounts& counts);

// The messages of the error flags set on one line of an errors file, in code order, the
// line read into a fresh record as it stands.
std::vector<std::string> errorFlagTexts(const std::string& line);
