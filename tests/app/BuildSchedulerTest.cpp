// The Results Manager's one scheduler of page builds: a request that comes while the
// page's build runs waits and runs once after it, the latest of them; another page's build
// runs at once; what waits for a page to be idle runs after its builds.
#include "app/results/BuildScheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {
// Stand-ins for two pages: the scheduler only tells them apart, never reaches them.
const char pages[2] = {};
const ResultsPage* const pageA = reinterpret_cast<const ResultsPage*>(&pages[0]);
const ResultsPage* const pageB = reinterpret_cast<const ResultsPage*>(&pages[1]);
} // namespace

TEST(BuildScheduler, RequestsDuringABuildRunOnceAfterItAndOtherPagesAtOnce) {
    BuildScheduler builds;
    std::vector<std::string> log;
    // What comes in while the first build of A runs, as the events it lets through.
    std::function<void()> meanwhile;
    auto build = [&](const std::string& name) {
        return [&, name] {
            log.push_back(name + " starts");
            if (meanwhile)
                std::exchange(meanwhile, nullptr)();
            log.push_back(name + " ends");
        };
    };
    meanwhile = [&] {
        EXPECT_TRUE(builds.running(pageA));
        EXPECT_FALSE(builds.waiting(pageA));
        builds.request(pageA, build("A2"));
        builds.whenIdle(pageA, [&] { log.push_back("A idle"); });
        builds.request(pageA, build("A3")); // in place of A2
        EXPECT_TRUE(builds.waiting(pageA));
        builds.request(pageB, build("B1"));
        EXPECT_FALSE(builds.running(pageB));
    };
    builds.request(pageA, build("A1"));
    const std::vector<std::string> expected = {"A1 starts", "B1 starts", "B1 ends", "A1 ends",
                                               "A3 starts", "A3 ends",   "A idle"};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(builds.running(pageA));
    EXPECT_FALSE(builds.waiting(pageA));

    // With no build running, both run at once.
    log.clear();
    builds.request(pageA, build("A4"));
    builds.whenIdle(pageA, [&] { log.push_back("A idle"); });
    EXPECT_EQ(log, (std::vector<std::string>{"A4 starts", "A4 ends", "A idle"}));
}

// A build that ends early (the tracker's, by an exception at a pause) leaves the page free
// and what waits runs.
TEST(BuildScheduler, ABuildThatEndsByAnExceptionFreesThePage) {
    BuildScheduler builds;
    struct Stop {};
    EXPECT_THROW(builds.request(pageA, [] { throw Stop(); }), Stop);
    EXPECT_FALSE(builds.running(pageA));
    bool ran = false;
    builds.request(pageA, [&] { ran = true; });
    EXPECT_TRUE(ran);
}
