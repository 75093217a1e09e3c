#pragma once
// Lines of an input stream as std::getline gives them (the line feed not part of the line;
// a last line without a line feed still counts; nothing after a final line feed), read in
// large blocks straight from the stream buffer. The input files have millions of lines, and
// a line copied into a string of its own costs more than the reading of its bytes.
#include <cstddef>
#include <istream>
#include <string_view>
#include <vector>

class LineReader {
public:
    explicit LineReader(std::istream& in, std::size_t blockSize = 1 << 18);

    // The next line; it stays valid until the next call. False at the end of the stream,
    // which is then left with eofbit and failbit set, as after the last getline.
    bool next(std::string_view& line);

private:
    // Reads more bytes behind those not yet handed out; false at the end of the stream.
    bool fill();

    std::istream& in;
    std::vector<char> buffer;
    std::size_t begin = 0; // first byte not yet handed out
    std::size_t end = 0;   // end of the bytes read
    bool atEnd = false;
};
