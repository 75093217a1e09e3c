/*
 * Each page has its own queue: request runs a build or parks the newest one as its only waiting
 * build, and whenIdle callbacks run once that page's builds have drained.
 */
#include "app/results/BuildScheduler.h"

#include <utility>

void BuildScheduler::request(const ResultsPage* page, Build build) {
    Queue& queue = queues[page]; // map nodes stay put while other pages' queues come
    if (queue.running) {
        queue.waiting = std::move(build);
        return;
    }
    {
        // However a build ends, the page is free again.
        struct Free {
            Queue& queue;
            ~Free() {
                queue.running = false;
                queue.waiting = nullptr;
            }
        } done{queue};
        queue.running = true;
        // A build that asks for its page again only fills the waiting slot; the loop then runs
        // that latest request, and keeps going until none is left.
        for (Build next = std::move(build); next; next = std::exchange(queue.waiting, nullptr))
            next();
    }
    // These run after the guard has cleared running, so a callback that requests a build runs it
    // at once; exchange empties the list before any of them runs.
    for (Build& then : std::exchange(queue.idle, {}))
        then();
}

void BuildScheduler::whenIdle(const ResultsPage* page, Build then) {
    Queue& queue = queues[page];
    if (queue.running)
        queue.idle.push_back(std::move(then));
    else
        then();
}

bool BuildScheduler::running(const ResultsPage* page) const {
    const auto it = queues.find(page);
    return it != queues.end() && it->second.running;
}

bool BuildScheduler::waiting(const ResultsPage* page) const {
    const auto it = queues.find(page);
    return it != queues.end() && static_cast<bool>(it->second.waiting);
}
