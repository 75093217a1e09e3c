#pragma once
// Opening the program's input files. A path is read only when it names a regular file,
// directly or through links: a folder, a FIFO or a device (/dev/zero) counts as a file that
// cannot be opened, so that no reader waits for a writer that never comes, reads without
// end or takes a read error for the end of a file.
#include <cstdint>
#include <fstream>
#include <string>

// True when the path (bytes, as the file system takes them) names a regular file.
bool isRegularFile(const std::string& path);

// Opens a regular file for reading in binary mode; false, leaving the stream closed, for a
// path that is no regular file or does not open.
bool openInputFile(std::ifstream& file, const std::string& path);
// The same, also giving the file's size in bytes, as the look that found it regular saw it.
bool openInputFile(std::ifstream& file, const std::string& path, std::int64_t& size);

// Why the path (bytes) cannot be read as an input file, as the end of a sentence about it:
// "does not exist", "is not a regular file" or "cannot be opened"; "" when it can be read.
// A special file is only looked at, never opened.
std::string inputFileProblem(const std::string& path);
