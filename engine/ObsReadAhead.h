#pragma once
// The rows of an interrogation file, read and parsed on a thread of their own while the run
// processor screens the fish of the rows before them. Splitting millions of lines, reading
// their dates, finding their detectors and copying the file out of the kernel take about as
// long as all the screening and writing together; on two cores the two halves overlap.
//
// Owned by the run processor for one interrogation pass and used from the processor's
// thread only: the constructor starts the reading thread, which alone touches the stream
// until the destructor has stopped and joined it. Each line gives one row, in file order,
// with what ZDObs::readLine made of it (a good row, a header row or a bad row) and, for a good
// row, what ObsSiteLookup makes of its site and coils. The lines are those of LineReader, so
// a read error ends the rows with failed() set. A few batches of rows at most are read ahead,
// so memory stays small whatever the size of the file.
#include "engine/BatchQueue.h"
#include "engine/ObsSiteLookup.h"

#include <cstddef>
#include <exception>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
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

    ObsReadAhead(std::istream& in, ObsSiteLookup lookup);
    ~ObsReadAhead();
    ObsReadAhead(const ObsReadAhead&) = delete;
    ObsReadAhead& operator=(const ObsReadAhead&) = delete;

    // The next row, which holds until the next call; null after the last, or after a read
    // error. What the reading threw (it ran out of memory) is thrown here, in its place among
    // the rows.
    const Row* next();
    // The rows ended at a read error, not at the end of the file. Meaningful once next() has
    // given null.
    bool failed() const { return failed_; }

private:
    // The rows of a batch view its text, which has room for a batch's worth of fields and one
    // whole line more, so it never moves while the batch fills.
    struct Batch {
        std::vector<Row> rows;
        std::unique_ptr<char[]> text;
        std::size_t textSize = 0;
        bool last = false;        // no rows follow this batch
        bool failed = false;      // ... because the stream could not be read
        std::exception_ptr error; // ... because reading threw; thrown again by next()
    };

    // The fields of a line go into its batch's text.
    static std::string_view keep(Batch& batch, std::string_view field);

    void read(std::istream& in, ObsSiteLookup& lookup);

    static constexpr std::size_t batchCount = 4;
    static constexpr std::size_t batchRows = 4096;
    static constexpr std::size_t batchTextBytes = std::size_t(1) << 17;
    static const std::size_t textCapacity;

    BatchQueue<Batch> queue;

    // The processor's side.
    Batch* current = nullptr;
    std::size_t position = 0;
    bool ended = false;
    bool failed_ = false;

    ObsSiteLookup lookup; // the reading thread's
    std::thread reader;   // last: started once everything above is in place
};
