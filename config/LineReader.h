#pragma once
// Lines of an input stream as std::getline gives them (the line feed not part of the line;
// a last line without a line feed still counts; nothing after a final line feed), read in
// large blocks straight from the stream buffer. The input files have millions of lines, and
// a line copied into a string of its own costs more than the reading of its bytes.
//
// Every reader of the program's input files reads through it, so that they all treat bad
// input alike: a UTF-8 byte-order mark at the start is skipped, a line longer than the
// bound is handed out empty and marked overlong as soon as the bound is passed, and the
// rest of it is read past (no reader holds more of it than the bound), and a read error
// ends the lines with failed() set, never as an end.
#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <string_view>

class LineReader {
public:
    // The longest line handed out; longer ones are malformed rows.
    static constexpr std::size_t maxLineLength = std::size_t(1) << 20;

    explicit LineReader(std::istream& in, std::size_t blockSize = 1 << 18,
                        std::size_t maxLength = maxLineLength);

    // The next line; it stays valid until the next call. False at the end of the stream,
    // which is then left with eofbit and failbit set, as after the last getline, and after
    // a read error, which also sets badbit.
    bool next(std::string_view& line);

    // The line last handed out was longer than the bound: it was read past and is empty.
    bool overlong() const { return overlong_; }
    // The line last handed out ended the stream without a line feed.
    bool unterminated() const { return unterminated_; }
    // The stream could not be read (not its end): the lines handed out are not all of it.
    bool failed() const { return in.bad(); }

private:
    // Reads more bytes behind those not yet handed out; false at the end of the stream or
    // after a read error.
    bool fill();
    bool lastLine(std::string_view& line);
    // Drops the rest of a line handed out as overlong; false at the end of the stream.
    bool skipRestOfLine();
    void markOverlong(std::string_view& line);

    std::istream& in;
    // Not zeroed: a small file touches only the pages its bytes fill.
    std::size_t capacity;
    std::unique_ptr<char[]> buffer;
    std::size_t maxLength;
    std::size_t begin = 0; // first byte not yet handed out
    std::size_t end = 0;   // end of the bytes read
    bool atEnd = false;
    bool overlong_ = false;
    bool unterminated_ = false;
    bool skipping = false; // the rest of an overlong line is still to be read past
};

// std::getline with the bound of LineReader, for readers that take a stream a line at a
// time: a longer line is read past, `line` is left empty and `overlong` set. A read error
// sets badbit and gives false, as getline does.
bool getBoundedLine(std::istream& in, std::string& line, bool& overlong,
                    std::size_t maxLength = LineReader::maxLineLength);
