#pragma once
// Where one output file of a pass goes and whether it is written: the output folder, the
// name's ending after the base name (the run's or the pass's), and the output's switch.
// A plain value, part of PassSettings; each writer keeps a copy (worker thread).
#include <string>

struct OutputTarget {
    std::string folder;
    std::string ending; // "." and the suffix, or "_tmp.txt"
    bool enabled = true;

    // The folder, "/", the base name and the ending, as setting text.
    std::string path(const std::string& base) const { return folder + "/" + base + ending; }
};
