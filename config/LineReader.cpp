#include "config/LineReader.h"

#include <cstring>
#include <utility>

LineReader::LineReader(std::istream& in, std::size_t blockSize, std::size_t maxLength)
    : in(in), capacity(blockSize > 0 ? blockSize : 1), buffer(new char[capacity]),
      maxLength(maxLength), atEnd(!in.good()) {
    if (atEnd) {
        in.setstate(std::ios::failbit);
        return;
    }
    // Editors on Windows may start a text file with a UTF-8 byte-order mark; it is no part
    // of the first row.
    static const char mark[] = "\xEF\xBB\xBF";
    while (end < 3 && fill()) {
    }
    if (end >= 3 && std::memcmp(buffer.get(), mark, 3) == 0)
        begin = 3;
}

bool LineReader::fill() {
    if (atEnd)
        return false;
    // Keep the bytes of the unfinished line; grow only for a line longer than the buffer.
    if (begin > 0) {
        std::memmove(buffer.get(), buffer.get() + begin, end - begin);
        end -= begin;
        begin = 0;
    }
    if (end == capacity) {
        std::unique_ptr<char[]> larger(new char[capacity * 2]);
        std::memcpy(larger.get(), buffer.get(), end);
        buffer = std::move(larger);
        capacity *= 2;
    }
    std::streambuf* source = in.rdbuf();
    std::streamsize count = 0;
    try {
        if (source)
            count = source->sgetn(buffer.get() + end, static_cast<std::streamsize>(capacity - end));
    } catch (...) {
        // A read error (the file stream throws it from its buffer), as getline reports it.
        atEnd = true;
        in.setstate(std::ios::badbit);
        return false;
    }
    if (count <= 0) {
        atEnd = true;
        return false;
    }
    end += static_cast<std::size_t>(count);
    return true;
}

bool LineReader::next(std::string_view& line) {
    overlong_ = false;
    if (skipping && !skipRestOfLine())
        return false;
    std::size_t searched = begin; // bytes before this hold no line feed
    for (;;) {
        const void* feed = std::memchr(buffer.get() + searched, '\n', end - searched);
        if (feed) {
            const std::size_t stop =
                static_cast<std::size_t>(static_cast<const char*>(feed) - buffer.get());
            line = std::string_view(buffer.get() + begin, stop - begin);
            begin = stop + 1;
            if (line.size() > maxLength)
                markOverlong(line);
            return true;
        }
        const std::size_t pending = end - begin;
        if (pending > maxLength) {
            // Handed out at once, so that a stream without line feeds (a device, a file of
            // zeros) ends its reader's work; the rest of the line goes with the next call.
            begin = end;
            skipping = true;
            markOverlong(line);
            return true;
        }
        if (!fill())
            return lastLine(line);
        searched = begin + pending;
    }
}

bool LineReader::lastLine(std::string_view& line) {
    const std::size_t pending = end - begin;
    // After a read error getline hands out nothing more, not even a part of a line.
    if (pending == 0 || in.bad()) {
        in.setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    line = std::string_view(buffer.get() + begin, pending);
    begin = end;
    unterminated_ = true;
    if (line.size() > maxLength)
        markOverlong(line);
    return true;
}

void LineReader::markOverlong(std::string_view& line) {
    line = std::string_view();
    overlong_ = true;
}

bool LineReader::skipRestOfLine() {
    skipping = false;
    for (;;) {
        const void* feed = std::memchr(buffer.get() + begin, '\n', end - begin);
        if (feed) {
            begin = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer.get()) + 1;
            return true;
        }
        begin = end;
        if (!fill()) {
            // The long line was the last one, without a line feed.
            unterminated_ = !in.bad();
            in.setstate(std::ios::eofbit | std::ios::failbit);
            return false;
        }
    }
}

bool getBoundedLine(std::istream& in, std::string& line, bool& overlong, std::size_t maxLength) {
    line.clear();
    overlong = false;
    const std::istream::sentry sentry(in, true);
    if (!sentry)
        return false;
    std::streambuf* source = in.rdbuf();
    std::size_t length = 0;
    bool any = false;
    try {
        for (;;) {
            const int c = source->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
                break;
            }
            any = true;
            if (c == '\n')
                break;
            if (++length > maxLength) {
                overlong = true;
                line.clear();
            } else {
                line.push_back(static_cast<char>(c));
            }
        }
    } catch (...) {
        in.setstate(std::ios::badbit);
        line.clear();
        return false;
    }
    return any;
}
