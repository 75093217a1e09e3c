#include "engine/ComputationThread.h"
#include "engine/ComputationEvent.h"

#include "EngineTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using zandor_test::RecordedEvent;
using zandor_test::RecordingReceiver;

// A worker whose work is a script run in the thread.
class ScriptedThread : public ComputationThread {
public:
    ScriptedThread(QObject* receiver, std::function<void(ScriptedThread&)> script)
        : ComputationThread(receiver, "Scripted"), script(std::move(script)) {}
    ~ScriptedThread() override { wait(); }
    std::function<void(ScriptedThread&)> script;

protected:
    void compute() override { script(*this); }
};

TEST(ComputationThreadTest, EventsCarryTheirFieldsAndTheSourceInPostingOrder) {
    RecordingReceiver receiver;
    ScriptedThread thread(&receiver, [](ScriptedThread& t) {
        t.postMessage("hello");
        t.postLabel("Reading");
        t.postProgressRange(10);
        t.postProgress(3);
        t.postError("Run canceled");
        t.postCanceled();
    });
    thread.setStatus(ComputationThread::StatusOk);
    thread.startComputation();
    ASSERT_TRUE(thread.wait());
    receiver.deliver();

    ASSERT_EQ(receiver.events.size(), 6u);
    const std::vector<int> expected = {ComputationEvent::Message,       ComputationEvent::Label,
                                       ComputationEvent::ProgressRange, ComputationEvent::Progress,
                                       ComputationEvent::Error,         ComputationEvent::Canceled};
    EXPECT_EQ(receiver.types(), expected);
    for (const RecordedEvent& r : receiver.events)
        EXPECT_EQ(r.source, "Scripted");
    EXPECT_EQ(receiver.events[0].text, "hello");
    EXPECT_EQ(receiver.events[1].text, "Reading");
    EXPECT_EQ(receiver.events[2].maximum, 10);
    EXPECT_EQ(receiver.events[2].value, 0);
    EXPECT_EQ(receiver.events[3].value, 3);
    EXPECT_EQ(receiver.events[3].maximum, 0);
    EXPECT_EQ(receiver.events[4].text, "Run canceled");
    EXPECT_TRUE(receiver.events[5].text.isEmpty());
    EXPECT_EQ(thread.status(), ComputationThread::StatusCanceled);
}

TEST(ComputationThreadTest, FinishedAndCanceledSetTheStatus) {
    RecordingReceiver receiver;
    ScriptedThread thread(&receiver, [](ScriptedThread& t) { t.postFinished(); });
    thread.setStatus(ComputationThread::StatusCanceled);
    thread.postFinished();
    EXPECT_EQ(thread.status(), ComputationThread::StatusOk);
    thread.postCanceled();
    EXPECT_EQ(thread.status(), ComputationThread::StatusCanceled);
    receiver.deliver();
    const std::vector<int> expected = {ComputationEvent::Finished, ComputationEvent::Canceled};
    EXPECT_EQ(receiver.types(), expected);
}

// Values posted one by one after a range; returns those that produced an event.
std::vector<int> postedValues(int range, const std::vector<int>& values) {
    RecordingReceiver receiver;
    ScriptedThread thread(&receiver, [](ScriptedThread&) {});
    thread.postProgressRange(range);
    for (int v : values)
        thread.postProgress(v);
    receiver.deliver();
    std::vector<int> got;
    for (const RecordedEvent& r : receiver.events)
        if (r.type == ComputationEvent::Progress)
            got.push_back(r.value);
    return got;
}

TEST(ComputationThreadTest, ProgressIsThinnedByTheRange) {
    // Range 250: step 2, so one value in three gets through.
    EXPECT_EQ(postedValues(250, {1, 2, 3, 4, 5, 6, 7, 8, 9}), (std::vector<int>{1, 4, 7}));
    // A value at or above the maximum always gets through, whatever the counter.
    EXPECT_EQ(postedValues(250, {1, 2, 250, 300, 5}), (std::vector<int>{1, 250, 300}));
    // A range of 100 or less has step 1: every second value.
    EXPECT_EQ(postedValues(100, {0, 1, 2, 3, 4}), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(postedValues(5, {1, 2, 3, 4, 5}), (std::vector<int>{1, 3, 5}));
    // A new range restarts the counter.
    RecordingReceiver receiver;
    ScriptedThread thread(&receiver, [](ScriptedThread&) {});
    thread.postProgressRange(1000); // step 10
    thread.postProgress(1);
    thread.postProgress(2);
    thread.postProgressRange(1000);
    thread.postProgress(3);
    receiver.deliver();
    ASSERT_EQ(receiver.events.size(), 4u);
    EXPECT_EQ(receiver.events[1].value, 1);
    EXPECT_EQ(receiver.events[3].value, 3);
}

TEST(ComputationThreadTest, ManyValuesGiveAboutOneEventPerHundredth) {
    std::vector<int> values;
    for (int v = 1; v <= 100000; ++v)
        values.push_back(v);
    const std::vector<int> got = postedValues(100000, values);
    ASSERT_GE(got.size(), 99u);
    EXPECT_LE(got.size(), 101u);
    EXPECT_EQ(got.back(), 100000);
}

TEST(ComputationThreadTest, ACancelIsTakenFromTheStartUntilTheEndIsDecided) {
    RecordingReceiver receiver;
    bool whileComputing = false;
    ScriptedThread thread(
        &receiver, [&whileComputing](ScriptedThread& t) { whileComputing = t.takesCancel(); });
    EXPECT_FALSE(thread.takesCancel());
    thread.setStatus(ComputationThread::StatusOk);
    thread.startComputation();
    ASSERT_TRUE(thread.wait());
    EXPECT_TRUE(whileComputing);
    EXPECT_FALSE(thread.takesCancel());
}

TEST(ComputationThreadTest, AQuickSecondStartAlwaysRuns) {
    // The receiver asks for the next run as soon as the last event of one arrives, while
    // the thread may still be returning from run().
    RecordingReceiver receiver;
    int runs = 0;
    ScriptedThread thread(&receiver, [&runs](ScriptedThread& t) {
        ++runs;
        t.postFinished();
    });
    for (int i = 0; i < 20; ++i) {
        thread.setStatus(ComputationThread::StatusOk);
        thread.startComputation();
        // Wait only for the event, as the window does, not for the thread.
        // (bounded, so that a start that never happens fails instead of hanging)
        QDeadlineTimer deadline(10000);
        while (receiver.events.size() < static_cast<size_t>(i + 1) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(receiver.events.size(), static_cast<size_t>(i + 1)) << "run " << i;
    }
    thread.wait();
    EXPECT_EQ(runs, 20);
    EXPECT_EQ(receiver.events.size(), 20u);
}

} // namespace
