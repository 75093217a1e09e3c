#pragma once
// The lines of an input file, read and parsed on a thread of their own while the run
// processor works on the rows before them. The input files have millions of lines, and
// splitting them and reading their fields take about as long as the processor's own work;
// on two cores the two overlap. A small file is read in place instead, on the processor's
// thread as its rows are asked for: a study of thousands of release groups has thousands of
// files of a few rows, where starting a thread and handing batches over cost more than the
// reading.
//
// Used from the processor's thread only: reading ahead, the constructor starts the reading
// thread, which alone touches the stream until the destructor has stopped and joined it. The
// lines are those of LineReader; `parse(lines, line, batch)` runs on the reading thread (in
// place, on the processor's) and adds the line's row to the batch. The rows come out in file
// order; a read error ends them with failed() set, and what the reading threw (it ran out of
// memory) is thrown by next() in its place among the rows. At most a few batches are read
// ahead, so memory stays small whatever the size of the file.
//
// A Batch has `using Row`, `clear()`, `full()` (no further row may be added), `size()` and
// `row(i)`; it is made once and reused.
#include "config/LineReader.h"
#include "engine/BatchQueue.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <istream>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

enum class ReadMode {
    Ahead,  // on a thread of its own
    InPlace // on the caller's thread, as the rows are asked for
};

// The mode for a file of that many bytes: below 256 KB (some 6,000 rows, one block of the line
// reader) the thread's start and hand-overs cost more than the reading it would take off the
// processor; at about a megabyte the two come out even.
inline ReadMode readModeFor(std::int64_t fileBytes) {
    return fileBytes < (std::int64_t(1) << 18) ? ReadMode::InPlace : ReadMode::Ahead;
}

template <typename Batch> class ReadAhead {
public:
    using Row = typename Batch::Row;

    template <typename Parse>
    ReadAhead(std::istream& in, Parse parse, ReadMode mode = ReadMode::Ahead)
        : source(std::make_unique<Lines<Parse>>(in, std::move(parse))),
          queue(mode == ReadMode::Ahead ? batchCount : 0) {
        if (mode == ReadMode::InPlace)
            ownSlot = std::make_unique<Slot>();
        else
            reader = std::thread([this] { read(); });
    }
    ~ReadAhead() {
        if (!reader.joinable())
            return;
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
                if (!ownSlot)
                    queue.release(current);
                current = nullptr;
                ended = last;
                if (error)
                    std::rethrow_exception(error);
            }
            if (ended)
                return nullptr;
            current = ownSlot ? fillInPlace() : queue.takeReady();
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

    // Fills a batch with the next rows of the stream.
    class Source {
    public:
        virtual ~Source() = default;
        // Clears the slot's batch and fills it; `last` (and `failed`) once the stream ends.
        virtual void fill(Slot& slot) = 0;
    };
    template <typename Parse> class Lines : public Source {
    public:
        Lines(std::istream& in, Parse parse) : in(in), parse(std::move(parse)) {}
        void fill(Slot& slot) override {
            slot.batch.clear();
            slot.last = slot.failed = false;
            // Made by the first fill, which reads the stream's first bytes: on the thread
            // that reads.
            if (!lines)
                lines.emplace(in);
            std::string_view line;
            while (!slot.batch.full()) {
                if (!lines->next(line)) {
                    slot.last = true;
                    slot.failed = lines->failed();
                    return;
                }
                parse(*lines, line, slot.batch);
            }
        }

    private:
        std::istream& in;
        Parse parse;
        std::optional<LineReader> lines;
    };

    void read() {
        Slot* slot = nullptr;
        try {
            for (;;) {
                slot = queue.takeFree();
                if (!slot)
                    return;
                source->fill(*slot);
                const bool last = slot->last;
                queue.publish(slot);
                slot = nullptr;
                if (last)
                    return;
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

    Slot* fillInPlace() {
        try {
            source->fill(*ownSlot);
        } catch (...) {
            ownSlot->last = true;
            ownSlot->error = std::current_exception();
        }
        return ownSlot.get();
    }

    std::unique_ptr<Source> source;
    BatchQueue<Slot> queue;        // reading ahead
    std::unique_ptr<Slot> ownSlot; // reading in place
    // The processor's side.
    Slot* current = nullptr;
    std::size_t position = 0;
    bool ended = false;
    bool failed_ = false;
    std::thread reader; // last: started once everything above is in place
};
