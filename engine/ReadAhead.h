#pragma once
// The lines of an input file, read and parsed on a thread of their own while the run
// processor works on the rows before them. The input files have millions of lines, and
// splitting them and reading their fields take about as long as the processor's own work;
// on two cores the two overlap.
//
// Used from the processor's thread only: the constructor starts the reading thread, which
// alone touches the stream until the destructor has stopped and joined it. The lines are
// those of LineReader; `parse(lines, line, batch)` runs on the reading thread and adds the
// line's row to the batch. The rows come out in file order; a read error ends them with
// failed() set, and what the reading threw (it ran out of memory) is thrown by next() in its
// place among the rows. At most a few batches are read ahead, so memory stays small
// whatever the size of the file.
//
// A Batch has `using Row`, `clear()`, `full()` (no further row may be added), `size()` and
// `row(i)`; it is made once and reused.
#include "config/LineReader.h"
#include "engine/BatchQueue.h"

#include <cstddef>
#include <exception>
#include <istream>
#include <string_view>
#include <thread>
#include <utility>

template <typename Batch> class ReadAhead {
public:
    using Row = typename Batch::Row;

    template <typename Parse> ReadAhead(std::istream& in, Parse parse) : queue(batchCount) {
        reader = std::thread([this, &in, parse = std::move(parse)]() mutable { read(in, parse); });
    }
    ~ReadAhead() {
        queue.stop();
        reader.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next row, which holds until the next call; null after the last.
    const Row* next() {
        while (!current || position == current->batch.size()) {
            if (current) {
                const bool last = current->last;
                failed_ = current->failed;
                const std::exception_ptr error = current->error;
                queue.release(current);
                current = nullptr;
                ended = last;
                if (error)
                    std::rethrow_exception(error);
            }
            if (ended)
                return nullptr;
            current = queue.takeReady();
            position = 0;
        }
        return &current->batch.row(position++);
    }
    // The rows ended at a read error, not at the end of the file. Meaningful once next() has
    // given null.
    bool failed() const { return failed_; }

private:
    struct Slot {
        Batch batch;
        bool last = false;        // no rows follow this batch
        bool failed = false;      // ... because the stream could not be read
        std::exception_ptr error; // ... because reading threw
    };
    static constexpr std::size_t batchCount = 4;

    template <typename Parse> void read(std::istream& in, Parse& parse) {
        Slot* slot = nullptr;
        try {
            LineReader lines(in);
            std::string_view line;
            for (;;) {
                slot = queue.takeFree();
                if (!slot)
                    return;
                slot->batch.clear();
                slot->last = slot->failed = false;
                while (!slot->batch.full()) {
                    if (!lines.next(line)) {
                        slot->last = true;
                        slot->failed = lines.failed();
                        queue.publish(slot);
                        return;
                    }
                    parse(lines, line, slot->batch);
                }
                queue.publish(slot);
                slot = nullptr;
            }
        } catch (...) {
            // The rows read so far go first; the processor then meets what was thrown.
            if (!slot)
                slot = queue.takeFree();
            if (!slot)
                return;
            slot->last = true;
            slot->error = std::current_exception();
            queue.publish(slot);
        }
    }

    BatchQueue<Slot> queue;
    // The processor's side.
    Slot* current = nullptr;
    std::size_t position = 0;
    bool ended = false;
    bool failed_ = false;
    std::thread reader; // last: started once everything above is in place
};
