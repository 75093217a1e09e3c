#pragma once
// The steps of a page build that lets the window's events through while it works. The
// build calls step() between small pieces of its work; once a slice of work has passed
// since the events were last let through, step() lets them through again, then asks the
// page whether the build is still wanted and, when it is not, ends the build there by
// throwing BuildSteps::GiveWay, which the page catches where its build began. A build's
// events therefore wait at most about a slice, plus the longest single piece of its work
// and what the build does just before it lets them through (lays out what it wrote).
// GUI thread; a page makes one for each build.
#include <QElapsedTimer>

#include <functional>

class BuildSteps {
public:
    // Thrown by step() when the build is no longer wanted.
    struct GiveWay {};

    // The work between two looks at the events, defaultSliceMs unless set: the tests look at
    // every step (0), so that what a build does at its steps does not depend on the
    // machine's speed.
    static constexpr qint64 defaultSliceMs = 25;
    static void setSliceMs(qint64 ms);

    // `wanted` is asked after every look at the events; an empty one wants every build.
    explicit BuildSteps(std::function<bool()> wanted = {});

    // Lets the events through when the slice has passed; throws GiveWay when the build is
    // then no longer wanted.
    void step();
    // Lets the events through now, whatever the slice; throws GiveWay when the build is then
    // no longer wanted.
    void letThrough();
    // Called just before the events are let through and just after (empty ones: nothing).
    void setPause(std::function<void()> before, std::function<void()> after);

private:
    static qint64 sliceMs;

    std::function<bool()> wanted;
    std::function<void()> beforeEvents;
    std::function<void()> afterEvents;
    QElapsedTimer slice;
};
