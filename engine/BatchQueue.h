#pragma once
// Batches handed from one thread that fills them to one that takes them, in order, and back
// again: a fixed number of batches, so the filling thread waits when it is that far ahead.
// Handing over one batch of many rows or fish at a time keeps the locking off the rows.
//
// Either side may stop the queue: a thread waiting for a free batch then gets none, and the
// filling thread ends. Batches are owned by the queue; the two threads only borrow them.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

template <typename Batch> class BatchQueue {
public:
    explicit BatchQueue(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            batches.push_back(std::make_unique<Batch>());
            freeBatches.push_back(batches.back().get());
        }
    }

    // The filling side: a free batch, waited for; null once the queue is stopped.
    Batch* takeFree() {
        std::unique_lock<std::mutex> lock(mutex);
        freed.wait(lock, [this] { return stopped || !freeBatches.empty(); });
        if (stopped)
            return nullptr;
        Batch* batch = freeBatches.back();
        freeBatches.pop_back();
        return batch;
    }
    void publish(Batch* batch) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ready.push_back(batch);
        }
        filled.notify_one();
    }

    // The taking side: the next batch in order, waited for. The filling side must publish
    // a last batch before it ends (the taker knows it by its contents).
    Batch* takeReady() {
        std::unique_lock<std::mutex> lock(mutex);
        filled.wait(lock, [this] { return !ready.empty(); });
        Batch* batch = ready.front();
        ready.pop_front();
        return batch;
    }
    void release(Batch* batch) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            freeBatches.push_back(batch);
        }
        freed.notify_one();
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopped = true;
        }
        freed.notify_all();
    }

private:
    std::vector<std::unique_ptr<Batch>> batches;
    std::mutex mutex;
    std::condition_variable freed;   // a batch went back to the free list, or stopped
    std::condition_variable filled;  // a batch is ready
    std::vector<Batch*> freeBatches; // under the mutex
    std::deque<Batch*> ready;        // under the mutex, in order
    bool stopped = false;            // under the mutex
};
