#include "engine/ObsReadAhead.h"

#include "config/LineReader.h"
#include "engine/ZDObs.h"

#include <utility>

ObsReadAhead::ObsReadAhead(std::istream& in, ObsSiteLookup siteLookup)
    : lookup(std::move(siteLookup)) {
    for (std::size_t i = 0; i < batchCount; ++i) {
        batches.push_back(std::make_unique<Batch>());
        batches.back()->rows.reserve(batchRows);
        batches.back()->text.reserve(batchTextBytes + 256);
        freeBatches.push_back(batches.back().get());
    }
    reader = std::thread([this, &in] { read(in, lookup); });
}

ObsReadAhead::~ObsReadAhead() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    freed.notify_one();
    reader.join();
}

ObsReadAhead::Batch* ObsReadAhead::takeFree() {
    std::unique_lock<std::mutex> lock(mutex);
    freed.wait(lock, [this] { return stopping || !freeBatches.empty(); });
    if (stopping)
        return nullptr;
    Batch* batch = freeBatches.back();
    freeBatches.pop_back();
    return batch;
}

void ObsReadAhead::publish(Batch* batch) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        ready.push_back(batch);
    }
    filled.notify_one();
}

void ObsReadAhead::read(std::istream& in, ObsSiteLookup& siteLookup) {
    Batch* batch = nullptr;
    try {
        LineReader lines(in);
        ZDObs obs;
        std::string_view line;
        for (;;) {
            batch = takeFree();
            if (!batch)
                return;
            batch->rows.clear();
            batch->text.clear();
            batch->last = false;
            batch->failed = false;
            while (batch->rows.size() < batchRows && batch->text.size() < batchTextBytes) {
                if (!lines.next(line)) {
                    batch->last = true;
                    batch->failed = lines.failed();
                    publish(batch);
                    return;
                }
                StoredRow row;
                row.lineSize = line.size();
                const bool good = lines.overlong() ? obs.rejectLine() : obs.readLine(line);
                row.status = !good ? Bad : obs.isHeader ? Header : Good;
                if (row.status == Good) {
                    std::string& text = batch->text;
                    row.tagOffset = static_cast<std::uint32_t>(text.size());
                    row.tagSize = static_cast<std::uint32_t>(obs.tagId.size());
                    row.siteSize = static_cast<std::uint32_t>(obs.site.size());
                    row.coilsSize = static_cast<std::uint32_t>(obs.coils().size());
                    text += obs.tagId;
                    text += obs.site;
                    text += obs.coils();
                    row.time = obs.time;
                    row.found = siteLookup.find(obs.site, obs.coils(), obs.time);
                }
                batch->rows.push_back(row);
            }
            publish(batch);
            batch = nullptr;
        }
    } catch (...) {
        // The rows read so far go first; the processor then meets what was thrown.
        if (!batch)
            batch = takeFree();
        if (!batch)
            return;
        batch->last = true;
        batch->error = std::current_exception();
        publish(batch);
    }
}

bool ObsReadAhead::next(Row& row) {
    while (!current || position == current->rows.size()) {
        if (current) {
            const bool last = current->last;
            failed_ = current->failed;
            const std::exception_ptr error = current->error;
            {
                std::lock_guard<std::mutex> lock(mutex);
                freeBatches.push_back(current);
            }
            freed.notify_one();
            current = nullptr;
            ended = last;
            if (error)
                std::rethrow_exception(error);
        }
        if (ended)
            return false;
        std::unique_lock<std::mutex> lock(mutex);
        filled.wait(lock, [this] { return !ready.empty(); });
        current = ready.front();
        ready.pop_front();
        position = 0;
    }
    const StoredRow& stored = current->rows[position++];
    row.status = stored.status;
    row.lineSize = stored.lineSize;
    row.time = stored.time;
    row.found = stored.found;
    const char* text = current->text.data() + stored.tagOffset;
    row.tagId = std::string_view(text, stored.tagSize);
    row.site = std::string_view(text + stored.tagSize, stored.siteSize);
    row.coils = std::string_view(text + stored.tagSize + stored.siteSize, stored.coilsSize);
    return true;
}
