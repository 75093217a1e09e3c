#include "engine/LineReader.h"

#include <cstring>

LineReader::LineReader(std::istream& in, std::size_t blockSize)
    : in(in), buffer(blockSize > 0 ? blockSize : 1), atEnd(!in.good()) {
    if (atEnd)
        in.setstate(std::ios::failbit);
}

bool LineReader::fill() {
    if (atEnd)
        return false;
    // Keep the bytes of the unfinished line; grow only for a line longer than the buffer.
    if (begin > 0) {
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
    }
    if (end == buffer.size())
        buffer.resize(buffer.size() * 2);
    std::streambuf* source = in.rdbuf();
    std::streamsize count = 0;
    try {
        if (source)
            count = source->sgetn(buffer.data() + end,
                                  static_cast<std::streamsize>(buffer.size() - end));
    } catch (...) {
        // A read error, as getline reports it.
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
    std::size_t searched = begin; // bytes before this hold no line feed
    for (;;) {
        const char* from = buffer.data() + searched;
        const void* feed = std::memchr(from, '\n', end - searched);
        if (feed) {
            const std::size_t stop =
                static_cast<std::size_t>(static_cast<const char*>(feed) - buffer.data());
            line = std::string_view(buffer.data() + begin, stop - begin);
            begin = stop + 1;
            return true;
        }
        const std::size_t pending = end - begin;
        if (!fill()) {
            // After a read error getline hands out nothing more, not even a part of a line.
            if (pending == 0 || in.bad()) {
                in.setstate(std::ios::eofbit | std::ios::failbit);
                return false;
            }
            line = std::string_view(buffer.data() + begin, pending);
            begin = end;
            return true;
        }
        searched = begin + pending;
    }
}
