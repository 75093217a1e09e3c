#pragma once
// The tag tracker's capture-history table, without widgets: the matching lines of the
// group's capture-history file as rows of fields under the column labels that the
// run-info document gives. Plain functions; GUI thread.
#include <cstddef>
#include <string>
#include <vector>

class RunInfoDocument;

struct CaptureHistoryTable {
    int columns = 0;                            // those of the widest row, at least 1
    std::vector<std::string> labels;            // the head row, at most `columns` of them
    std::vector<std::vector<std::string>> rows; // the fields of each line
};

// The table of the lines, one row per line (a short code may match several tags). Empty,
// with no column, for no line.
CaptureHistoryTable captureHistoryTable(const RunInfoDocument& doc,
                                        const std::vector<std::string>& lines);

// The header labels of the capture-history table of `columns` columns, from the run-info
// document (its own siteRel, numMainSites, sites and output format). Fewer labels than
// columns leave the last columns unlabelled; labels beyond `columns` are dropped.
std::vector<std::string> captureHistoryLabels(const RunInfoDocument& doc, int columns);
