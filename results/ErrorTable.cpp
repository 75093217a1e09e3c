/*
 * Builds the errors page's table by running the column list over the counts of one file. Each
 * column gives a head, one cell per error code and an optional total cell, so every row and the
 * total row have one entry per column. errorFlagTexts instead reads a single line into a fresh
 * ZDErrors record and lists the messages of the flags set on it.
 */
#include "results/ErrorTable.h"

#include "engine/ZDErrors.h"

#include <sstream>

namespace {
struct Column {
    const char* head;
    std::string (*cell)(const ErrorCounts& counts, int code);
    // The cell of the total row; null for a column without one.
    std::string (*total)(const ErrorCounts& counts);
};

// The columns of the table, left to right.
const Column columns[] = {
    {"Error", [](const ErrorCounts&, int code) { return std::to_string(code + 1); }, nullptr},
    {"Description", [](const ErrorCounts&, int code) { return std::string(errorMessage(code)); },
     [](const ErrorCounts&) { return std::string("Total"); }},
    {"Count",
     [](const ErrorCounts& counts, int code) { return std::to_string(counts.count(code)); },
     [](const ErrorCounts& counts) { return std::to_string(counts.total()); }},
};
// The column whose total cell names the total row.
constexpr std::size_t totalLabelColumn = 1;
} // namespace

ErrorTable errorTable(const ErrorCounts& counts) {
    ErrorTable table;
    table.totalLabelColumn = totalLabelColumn;
    for (const Column& column : columns) {
        table.heads.emplace_back(column.head);
        // A column without a total function gets an empty cell, so totals stays as long as heads.
        table.totals.push_back(column.total ? column.total(counts) : std::string());
    }
    // The codes run from 0 to NumCodes - 1, so the Error column shows 1 for code 0.
    for (int code = 0; code < ZDErrors::NumCodes; ++code) {
        std::vector<std::string> row;
        for (const Column& column : columns)
            row.push_back(column.cell(counts, code));
        table.rows.push_back(std::move(row));
    }
    return table;
}

std::vector<std::string> errorFlagTexts(const std::string& line) {
    ZDErrors record;
    std::istringstream in(line);
    record.read(in);
    std::vector<std::string> texts;
    for (int code = 0; code < ZDErrors::NumCodes; ++code)
        if (record.test(code))
            texts.emplace_back(errorMessage(code));
    return texts;
}
