#pragma once
// The rows of an interrogation file, read and parsed on a thread of their own while the run
// processor screens the fish of the rows before them. Splitting millions of lines, reading
// their dates and copying the file out of the kernel take about as long as all the
// screening and writing together; on two cores the two halves overlap.
//
// Owned by the run processor for one interrogation pass, and used from the processor's
// thread only: the constructor starts the reading thread, which alone touches the stream
// until the destructor has stopped and joined it. Each line gives one row in file order, with
// what ZDObs::readLine made of it (a good row, a header row or a bad row) and, for a good
// row, what its site and coils stand for (the lookup is done on the reading thread too); the lines
// and their reading are those of LineReader, so a read error ends the rows with failed() set. At
// most a few batches of rows are read ahead, so memory stays small whatever the file.
#include "engine/ObsSiteLookup.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class ObsReadAhead {
public:
    enum Status : unsigned char { Good, Header, Bad };

    // One line of the file. The views hold until the next call of next().
    struct Row {
        Status status = Bad;
        std::size_t lineSize = 0; // bytes of the line without its line feed
        // Of a good row: the fields as ZDObs gives them.
        std::string_view tagId;
        std::string_view site;
        std::string_view coils;
        double time = -1;
        ObsSiteLookup::Result found; // the site, detector and transport of a good row
    };

    ObsReadAhead(std::istream& in, ObsSiteLookup lookup);
    ~ObsReadAhead();
    ObsReadAhead(const ObsReadAhead&) = delete;
    ObsReadAhead& operator=(const ObsReadAhead&) = delete;

    // The next row; false after the last, or after a read error. What the reading threw
    // (it runs out of memory) is thrown here, in its place among the rows.
    bool next(Row& row);
    // The rows ended at a read error (or the reader ran out of memory), not at the end of
    // the file. Meaningful once next() has given false.
    bool failed() const { return failed_; }

private:
    // A row as the reading thread stores it: its texts are offsets into the batch's text,
    // which grows while the batch fills.
    struct StoredRow {
        std::uint32_t tagOffset = 0;
        std::uint32_t tagSize = 0;
        std::uint32_t siteSize = 0; // the site follows the tag id, the coils follow the site
        std::uint32_t coilsSize = 0;
        std::size_t lineSize = 0;
        double time = -1;
        ObsSiteLookup::Result found;
        Status status = Bad;
    };
    struct Batch {
        std::vector<StoredRow> rows;
        std::string text;
        bool last = false;        // no rows follow this batch
        bool failed = false;      // ... because the stream could not be read
        std::exception_ptr error; // ... because reading threw; thrown again by next()
    };

    void read(std::istream& in, ObsSiteLookup& lookup);
    // Blocks until a batch is free or the reader is stopped (then null).
    Batch* takeFree();
    void publish(Batch* batch);

    static constexpr std::size_t batchCount = 4;
    static constexpr std::size_t batchRows = 4096;
    static constexpr std::size_t batchTextBytes = std::size_t(1) << 17;

    std::vector<std::unique_ptr<Batch>> batches;
    std::mutex mutex;
    std::condition_variable freed;   // a batch went back to the free list, or stopping
    std::condition_variable filled;  // a batch is ready
    std::vector<Batch*> freeBatches; // under the mutex
    std::deque<Batch*> ready;        // under the mutex, in file order
    bool stopping = false;           // under the mutex

    // The processor's side.
    Batch* current = nullptr;
    std::size_t position = 0;
    bool ended = false;
    bool failed_ = false;

    ObsSiteLookup lookup; // the reading thread's
    std::thread reader;   // last: started once everything above is in place
};
