#include "engine/ObsReadAhead.h"

#include "config/LineReader.h"
#include "engine/ShortText.h"
#include "engine/ZDObs.h"

#include <stdexcept>
#include <utility>

// The fields of a line are parts of it, so they never take more than the line.
const std::size_t ObsReadAhead::textCapacity = batchTextBytes + LineReader::maxLineLength;

ObsReadAhead::ObsReadAhead(std::istream& in, ObsSiteLookup siteLookup)
    : queue(batchCount), lookup(std::move(siteLookup)) {
    for (const auto& batch : queue.all()) {
        batch->rows.reserve(batchRows);
        // Left uninitialised: only the part a batch fills is ever touched.
        batch->text.reset(new char[textCapacity]);
    }
    reader = std::thread([this, &in] { read(in, lookup); });
}

ObsReadAhead::~ObsReadAhead() {
    queue.stop();
    reader.join();
}

std::string_view ObsReadAhead::keep(Batch& batch, std::string_view field) {
    if (field.size() > textCapacity - batch.textSize)
        throw std::length_error("interrogation row longer than its line");
    char* at = batch.text.get() + batch.textSize;
    copyShortText(at, field.data(), field.size());
    batch.textSize += field.size();
    return std::string_view(at, field.size());
}

void ObsReadAhead::read(std::istream& in, ObsSiteLookup& siteLookup) {
    Batch* batch = nullptr;
    try {
        LineReader lines(in);
        ZDObs obs;
        obs.copyFields = false; // the views are copied into the batch
        std::string_view line;
        for (;;) {
            batch = queue.takeFree();
            if (!batch)
                return;
            batch->rows.clear();
            batch->textSize = 0;
            batch->last = false;
            batch->failed = false;
            while (batch->rows.size() < batchRows && batch->textSize < batchTextBytes) {
                if (!lines.next(line)) {
                    batch->last = true;
                    batch->failed = lines.failed();
                    queue.publish(batch);
                    return;
                }
                Row row;
                row.lineSize = line.size();
                const bool good = lines.overlong() ? obs.rejectLine() : obs.readLine(line);
                row.status = !good ? Bad : obs.isHeader ? Header : Good;
                if (row.status == Good) {
                    row.tagId = keep(*batch, obs.tagIdView());
                    row.site = keep(*batch, obs.siteView());
                    row.coils = keep(*batch, obs.coilsView());
                    row.time = obs.time;
                    row.found = siteLookup.find(row.site, row.coils, row.time);
                }
                batch->rows.push_back(row);
            }
            queue.publish(batch);
            batch = nullptr;
        }
    } catch (...) {
        // The rows read so far go first; the processor then meets what was thrown.
        if (!batch)
            batch = queue.takeFree();
        if (!batch)
            return;
        batch->last = true;
        batch->error = std::current_exception();
        queue.publish(batch);
    }
}

const ObsReadAhead::Row* ObsReadAhead::next() {
    while (!current || position == current->rows.size()) {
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
    return &current->rows[position++];
}
