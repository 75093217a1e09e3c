#pragma once
// The one scheduler of the Results Manager's page builds. A build that lets events through
// (the travel-time page after each of its tables, the tracker while it searches and fills
// its tables) may be asked for again before it ends: by a tab switch, a new group, a run
// chosen, an export, Go pressed again. For each page the build in progress finishes and a
// request that came meanwhile runs once after it, the latest of them, so that two builds
// never write into the same page at once; builds of different pages do not wait for each
// other, so a tab switch during a build builds the new page at once. A build that may end
// early (the tracker's) asks waiting() at its pauses and stops there.
// GUI thread; the Results Manager owns it and lends it to its pages.
#include <functional>
#include <map>
#include <vector>

class ResultsPage;

class BuildScheduler {
public:
    using Build = std::function<void()>;

    // Runs the build of the page now; while a build of the page is running, once after it
    // in place of any request still waiting.
    void request(const ResultsPage* page, Build build);
    // Runs `then` when the page has no build running or waiting: at once when it has none.
    void whenIdle(const ResultsPage* page, Build then);

    bool running(const ResultsPage* page) const;
    // A request waits for the build in progress.
    bool waiting(const ResultsPage* page) const;

private:
    struct Queue {
        bool running = false;
        Build waiting;
        std::vector<Build> idle;
    };
    std::map<const ResultsPage*, Queue> queues;
};
