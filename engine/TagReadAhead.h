#pragma once
// The rows of a tagging file, read ahead on a thread of their own or, for a small file, in
// place (ReadAhead): each line with whether ZDTag::readLine took it for a good row (neither a
// header row nor a bad row), and the fields of a good row. Owned by the run processor while
// it reads a tagging file, and used from its thread.
#include "engine/ReadAhead.h"

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

class TagReadAhead {
public:
    struct Row {
        bool good = false;
        std::size_t lineSize = 0; // bytes of the line without its line feed
        // Of a good row, as ZDTag gives them.
        std::string tagId;
        double releaseDate = -1;
        std::string releaseSite;
        char species = 'A';
        char run = 'A';
        char rearType = 'A';
        std::vector<std::string> covariates;
    };

    explicit TagReadAhead(std::istream& in, ReadMode mode = ReadMode::Ahead);

    // The next row, which holds until the next call; null after the last, or after a read
    // error.
    const Row* next() { return rows.next(); }
    // The rows ended at a read error, not at the end of the file.
    bool failed() const { return rows.failed(); }

private:
    // The rows are kept from batch to batch, so their texts keep their room.
    struct Batch {
        using Row = TagReadAhead::Row;
        static constexpr std::size_t maxRows = 1024;

        void clear() { count = 0; }
        bool full() const { return count >= maxRows; }
        std::size_t size() const { return count; }
        const Row& row(std::size_t i) const { return rows[i]; }
        Row& add() {
            if (count == rows.size())
                rows.emplace_back();
            return rows[count++];
        }

        std::vector<Row> rows;
        std::size_t count = 0;
    };

    ReadAhead<Batch> rows;
};
