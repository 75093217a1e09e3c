#pragma once
// The rows of an interrogation file, read ahead on a thread of their own or, for a small
// file, in place (ReadAhead): each line with what ZDObs::readLine made of it (a good row, a
// header row or a bad row) and, for a good row, its fields and what ObsSiteLookup makes of
// its site and coils, so that the detector look-ups run on the reading thread too. Owned by
// the run processor for one interrogation pass and used from its thread.
#include "engine/ObsSiteLookup.h"
#include "engine/ReadAhead.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <string_view>
#include <vector>

class ObsReadAhead {
public:
    enum Status : unsigned char { Good, Header, Bad };

    // One line of the file.
    struct Row {
        Status status = Bad;
        std::size_t lineSize = 0; // bytes of the line without its line feed
        // Of a good row: the fields as ZDObs gives them, and what its site and coils stand for.
        std::string_view tagId;
        std::string_view site;
        std::string_view coils;
        double time = -1;
        ObsSiteLookup::Result found;
    };

    ObsReadAhead(std::istream& in, ObsSiteLookup lookup, ReadMode mode = ReadMode::Ahead);

    // The next row, which holds until the next call; null after the last, or after a read
    // error.
    const Row* next() { return rows.next(); }
    // The rows ended at a read error, not at the end of the file.
    bool failed() const { return rows.failed(); }

private:
    // The rows of a batch view its text, which has room for a batch's worth of fields and one
    // whole line more, so it never moves while the batch fills.
    struct Batch {
        using Row = ObsReadAhead::Row;
        static constexpr std::size_t maxRows = 4096;
        static constexpr std::size_t textBytes = std::size_t(1) << 17;
        static const std::size_t textCapacity;

        Batch();
        void clear() {
            rows.clear();
            textSize = 0;
        }
        bool full() const { return rows.size() >= maxRows || textSize >= textBytes; }
        std::size_t size() const { return rows.size(); }
        const Row& row(std::size_t i) const { return rows[i]; }
        // The field, copied into the batch's text.
        std::string_view keep(std::string_view field);

        std::vector<Row> rows;
        std::unique_ptr<char[]> text;
        std::size_t textSize = 0;
    };

    ReadAhead<Batch> rows;
};
