#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include "config/ProgramVersion.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/MessageBatch.h"
#include "engine/PassSettings.h"
#include "engine/ProgressThrottle.h"
#include "engine/RunProcessor.h"
#include "engine/ZDComputationThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

using zandor_test::RecordedEvent;
using zandor_test::RecordingReceiver;
using zandor_test::setSettingsList;

// The tail of an outline from its "Message:Done" on.
std::vector<std::string> fromDone(const std::vector<std::string>& lines) {
    const auto done = std::find(lines.begin(), lines.end(), "Message:Done");
    return std::vector<std::string>(done, lines.end());
}

class WorkerTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int folderNumber = 0;
        zandor_test::makeRunFolders("worker" + std::to_string(++folderNumber), outDir, dataDir);
        ASSERT_TRUE(zandor_test::loadSitesFixture("run/sites_config.txt"));
        zandor_test::setRunFixtureSettings(ZandorSettings::instance(), outDir, dataDir);
        ZandorSettings& s = ZandorSettings::instance();
        setRuns(1);
        s.setBool(ZandorSettings::Warnings, true);
        s.set(ZandorSettings::Species, "1");
    }

    void TearDown() override { ZandorSettings::instance().setDefaults(true); }

    // Runs R1, R2, ... over the fixture's files.
    static void setRuns(int n) {
        std::vector<std::string> values;
        for (int i = 1; i <= n; ++i) {
            for (const std::string& v :
                 {"R" + std::to_string(i), std::string("run1.tag"), std::string("run1.obs"),
                  std::string("run1.rcp"), std::string("run1.mrt")})
                values.push_back(v);
        }
        setSettingsList(ZandorSettings::RunsTable, values);
    }

    // Runs the worker as the main window does and delivers its events.
    static void runWorker(ZDComputationThread& worker, RecordingReceiver& receiver) {
        worker.setStatus(ComputationThread::StatusOk);
        worker.startComputation();
        ASSERT_TRUE(worker.wait());
        receiver.deliver();
    }

    std::string out(const std::string& name) const { return outDir + "/" + name; }

    std::string outDir;
    std::string dataDir;
};

TEST_F(WorkerTest, PassesAreNamedAndAnnounced) {
    struct Case {
        bool groupRuns;
        std::string format;
        int runs;
        std::string outPrefix;
        std::vector<std::string> passes; // pass names, by their run-info files
        std::vector<std::string> announced;
    };
    const std::vector<Case> cases = {
        {true, "DRAVO2", 3, "", {"composite"}, {}},
        {true, "DRAVO2", 1, "X", {"X"}, {"R1"}},
        {true, "DRAVO2", 1, "", {"R1"}, {"R1"}},
        {true, "TALLEN", 3, "", {"R1", "R2", "R3"}, {"R1", "R2", "R3"}},
        {false, "DRAVO2", 2, "Y", {"R1", "R2"}, {"R1", "R2"}},
    };
    ZandorSettings& s = ZandorSettings::instance();
    int number = 0;
    for (const Case& c : cases) {
        const std::string folder = outDir + "/case" + std::to_string(++number);
        fs::create_directories(folder);
        s.set(ZandorSettings::OutputDir, folder);
        s.setBool(ZandorSettings::GroupRuns, c.groupRuns);
        s.set(ZandorSettings::OutputFormat, c.format);
        s.set(ZandorSettings::OutPrefix, c.outPrefix);
        setRuns(c.runs);

        RecordingReceiver receiver;
        ZDComputationThread worker(&receiver, "CaptHist");
        runWorker(worker, receiver);

        std::vector<std::string> passes;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".cfg")
                passes.push_back(entry.path().stem().string());
        std::sort(passes.begin(), passes.end());
        EXPECT_EQ(passes, c.passes) << number;
        EXPECT_EQ(s.getString(ZandorSettings::OutPrefix), c.passes.back()) << number;
        std::vector<std::string> announced;
        for (const std::string& line : receiver.outline())
            if (line.rfind("Message:Processing group \"", 0) == 0)
                announced.push_back(line.substr(26, line.size() - 26 - 4));
        EXPECT_EQ(announced, c.announced) << number;
        ASSERT_FALSE(receiver.outline().empty()) << number;
        EXPECT_EQ(receiver.outline().back(), "Finished") << number;
    }
}

TEST_F(WorkerTest, AFinishedRunReportsMessagesAndThinnedProgress) {
    RecordingReceiver receiver;
    ZDComputationThread worker(&receiver, "CaptHist");
    runWorker(worker, receiver);

    const std::vector<std::string> outline = receiver.outline();
    EXPECT_EQ(fromDone(outline), (std::vector<std::string>{"Message:Done", "Finished"}));
    EXPECT_EQ(receiver.count(ComputationEvent::Error), 0);
    EXPECT_EQ(worker.status(), ComputationThread::StatusOk);
    for (const RecordedEvent& r : receiver.events)
        EXPECT_EQ(r.source, "CaptHist");
    // Levels: warnings and errors with their prefixes, information unchanged.
    EXPECT_TRUE(receiver.hasMessage("Processing group \"R1\"..."));
    EXPECT_TRUE(receiver.hasMessage("Group \"R1\""));
    EXPECT_TRUE(receiver.hasMessage("Warning: Bad line: row 18"));
    EXPECT_TRUE(receiver.hasMessage("Error: Unable to find site for \"OBSX\" (1 row)"));

    // Progress, thinned by time across the job: the job's first range goes out at once,
    // later states at most once per interval, and the last one before Finished. So the
    // dialog ends in the state of the last reports: the tags without detections, counted as
    // items (a range of 2, its label, value 2). Values in a file's range of 100 are every
    // second percent, as the range thinning lets them through.
    std::vector<RecordedEvent> progress;
    for (const RecordedEvent& r : receiver.events)
        if (r.type == ComputationEvent::ProgressRange || r.type == ComputationEvent::Label ||
            r.type == ComputationEvent::Progress)
            progress.push_back(r);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front().type, ComputationEvent::ProgressRange);
    EXPECT_EQ(progress.front().maximum, 100);
    int maximum = 0, value = -1;
    QString label;
    for (const RecordedEvent& r : progress) {
        if (r.type == ComputationEvent::ProgressRange) {
            maximum = r.maximum;
            value = -1;
        } else if (r.type == ComputationEvent::Label) {
            label = r.text;
        } else {
            value = r.value;
            if (maximum == 100) {
                EXPECT_EQ(value % 2, 0) << value;
            }
        }
    }
    EXPECT_EQ(maximum, 2);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(label, "Processing tags with no observations...");

    // Without the warnings setting the warnings stay away.
    ZandorSettings::instance().setBool(ZandorSettings::Warnings, false);
    RecordingReceiver quiet;
    ZDComputationThread quietWorker(&quiet, "CaptHist");
    runWorker(quietWorker, quiet);
    EXPECT_FALSE(quiet.hasMessage("Warning: Bad line: row 18"));
    EXPECT_TRUE(quiet.hasMessage("Error: Unable to find site for \"OBSX\" (1 row)"));
}

TEST_F(WorkerTest, UnsortedInterrogationFileEndsCanceledWithTheReason) {
    std::ofstream(dataDir + "/run1.obs") << "3D9.1BF0000002,OBSA,2012-04-25 08:00:00,01\n"
                                            "3D9.1BF0000001,OBSA,2012-04-25 08:00:00,01\n";
    RecordingReceiver receiver;
    ZDComputationThread worker(&receiver, "CaptHist");
    runWorker(worker, receiver);

    std::vector<std::string> outline = receiver.outline();
    const auto error = std::find(outline.begin(), outline.end(),
                                 "Error:Run canceled: Observation data must be sorted by tag id.");
    ASSERT_NE(error, outline.end());
    EXPECT_EQ(
        std::vector<std::string>(error, outline.end()),
        (std::vector<std::string>{"Error:Run canceled: Observation data must be sorted by tag id.",
                                  "Canceled", "Message:Done"}));
    EXPECT_EQ(worker.status(), ComputationThread::StatusCanceled);
    EXPECT_FALSE(fs::exists(out("R1.ch")));
    EXPECT_FALSE(fs::exists(out("R1.cfg")));
}

TEST_F(WorkerTest, AnOutputOverAnInputEndsTheJobBeforeAnyFileIsTouched) {
    // Two passes; the second would write its errors file over the interrogation file.
    ZandorSettings& s = ZandorSettings::instance();
    s.set(ZandorSettings::OutputDir, dataDir);
    fs::copy_file(dataDir + "/run1.obs", dataDir + "/R2.err");
    setSettingsList(ZandorSettings::RunsTable,
                    {"R1", "run1.tag", "run1.obs", "run1.rcp", "run1.mrt", "R2", "run1.tag",
                     "R2.err", "run1.rcp", "run1.mrt"});
    const std::string before = zandor_test::fileBytes(dataDir + "/R2.err");
    RecordingReceiver receiver;
    ZDComputationThread worker(&receiver, "CaptHist");
    runWorker(worker, receiver);

    EXPECT_EQ(receiver.outline(),
              (std::vector<std::string>{"Error:Run canceled: Output file \"" + dataDir +
                                            "/R2.err\" is also an input file.",
                                        "Canceled", "Message:Done"}));
    EXPECT_EQ(zandor_test::fileBytes(dataDir + "/R2.err"), before);
    EXPECT_FALSE(fs::exists(dataDir + "/R1.ch"));
}

TEST_F(WorkerTest, MissingCovariatesEndTheRunWithTheWarning) {
    ZandorSettings::instance().setBool(ZandorSettings::LengthCovSwitch, true);
    RecordingReceiver receiver;
    ZDComputationThread worker(&receiver, "CaptHist");
    runWorker(worker, receiver);

    EXPECT_EQ(fromDone(receiver.outline()),
              (std::vector<std::string>{
                  "Message:Done",
                  "Error:Some individual covariates were missing, which is not compatible with "
                  "DRAVO. Please re-run with <strong>Remove null valued covariates</strong> "
                  "checked.",
                  "Canceled"}));
    EXPECT_EQ(receiver.count(ComputationEvent::Finished), 0);
    // The outputs stand: the run is complete, only unfit for the survival programs.
    EXPECT_TRUE(fs::exists(out("R1.ch")));

    // One pass per run: only the last pass counts.
    setRuns(2);
    std::ofstream(dataDir + "/second.tag") << "3D9.1BF0000001,2012-04-20 10:00:00,REL1,1,1,H,9\n";
    ZandorSettings::instance().set(ZandorSettings::RunsTable, "second.tag", 6);
    RecordingReceiver second;
    ZDComputationThread secondWorker(&second, "CaptHist");
    runWorker(secondWorker, second);
    EXPECT_EQ(fromDone(second.outline()), (std::vector<std::string>{"Message:Done", "Finished"}));
}

// Cancels as the user would, at the moment the second run of the pass list starts.
class CancellingWorker : public ZDComputationThread {
public:
    using ZDComputationThread::ZDComputationThread;
    void message(const std::string& text, int level) override {
        if (text == "Group \"R2\"")
            setStatus(StatusCanceled);
        ZDComputationThread::message(text, level);
    }
};

TEST_F(WorkerTest, CancelDuringTheSecondOfThreePasses) {
    setRuns(3);
    RecordingReceiver receiver;
    CancellingWorker worker(&receiver, "CaptHist");
    runWorker(worker, receiver);

    const std::vector<std::string> outline = receiver.outline();
    const auto error = std::find(outline.begin(), outline.end(), "Error:Run canceled");
    ASSERT_NE(error, outline.end());
    EXPECT_EQ(std::vector<std::string>(error, outline.end()),
              (std::vector<std::string>{"Error:Run canceled", "Canceled", "Message:Done"}));
    EXPECT_FALSE(receiver.hasMessage("Group \"R3\""));
    EXPECT_TRUE(fs::exists(out("R1.ch")));
    EXPECT_TRUE(fs::exists(out("R1.err")));
    EXPECT_TRUE(fs::exists(out("R1.cfg")));
    for (const char* name : {"R2.ch", "R2_tmp.txt", "R2.err", "R2.dd", "R2.cfg", "R3.err"})
        EXPECT_FALSE(fs::exists(out(name))) << name;
}

// Cancels after the last pass is done, when no pass is left to see it.
class LateCancellingWorker : public ZDComputationThread {
public:
    using ZDComputationThread::ZDComputationThread;
    bool takenAtDone = false;
    void message(const std::string& text, int level) override {
        if (text == "Done") {
            takenAtDone = takesCancel();
            setStatus(StatusCanceled);
        }
        ZDComputationThread::message(text, level);
    }
};

TEST_F(WorkerTest, ACancelAfterTheLastPassStillEndsTheRun) {
    // The window waits for Finished or Canceled before it enables Run again.
    RecordingReceiver receiver;
    LateCancellingWorker worker(&receiver, "CaptHist");
    runWorker(worker, receiver);
    // A cancel at "Done" is still taken; its end decided, the worker takes none any more.
    EXPECT_TRUE(worker.takenAtDone);
    EXPECT_FALSE(worker.takesCancel());
    EXPECT_EQ(fromDone(receiver.outline()),
              (std::vector<std::string>{"Message:Done", "Error:Run canceled", "Canceled"}));
    EXPECT_EQ(worker.status(), ComputationThread::StatusCanceled);
}

// Holds at the start of the second pass until it is cancelled, as a window that cancels
// once the first pass is done.
class SecondPassHoldingWorker : public ZDComputationThread {
public:
    using ZDComputationThread::ZDComputationThread;
    std::atomic<bool> holding{false};
    void message(const std::string& text, int level) override {
        if (text == "Processing group \"R2\"...") {
            holding.store(true);
            QDeadlineTimer deadline(30000);
            while (status() != StatusCanceled && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ZDComputationThread::message(text, level);
    }
};

TEST_F(WorkerTest, ACancelFromTheWindowAfterTheFirstPassEndsTheJob) {
    ZandorSettings::instance().setBool(ZandorSettings::GroupRuns, false);
    setRuns(4);
    RecordingReceiver receiver;
    SecondPassHoldingWorker worker(&receiver, "CaptHist");
    worker.setStatus(ComputationThread::StatusOk);
    worker.startComputation();
    QDeadlineTimer deadline(30000);
    while (!worker.holding.load() && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(worker.holding.load());
    worker.setStatus(ComputationThread::StatusCanceled);
    ASSERT_TRUE(worker.wait(30000));
    receiver.deliver();

    const std::vector<std::string> outline = receiver.outline();
    const auto error = std::find(outline.begin(), outline.end(), "Error:Run canceled");
    ASSERT_NE(error, outline.end());
    EXPECT_EQ(std::vector<std::string>(error, outline.end()),
              (std::vector<std::string>{"Error:Run canceled", "Canceled", "Message:Done"}));
    EXPECT_EQ(receiver.count(ComputationEvent::Finished), 0);
    EXPECT_TRUE(fs::exists(out("R1.ch")));
    for (const char* name : {"R2.ch", "R2.cfg", "R3.err", "R4.err"})
        EXPECT_FALSE(fs::exists(out(name))) << name;
    EXPECT_FALSE(receiver.hasMessage("Processing group \"R3\"..."));
}

// A job of hundreds of tiny passes reports progress far faster than a dialog can show it:
// the window gets a bounded number of progress events per second of the job (one state
// per interval, and the one before the end), however many passes report.
TEST_F(WorkerTest, ManyTinyPassesPostABoundedNumberOfProgressEventsPerSecond) {
    ZandorSettings::instance().setBool(ZandorSettings::GroupRuns, false);
    const int passes = 300;
    setRuns(passes);
    RecordingReceiver receiver;
    ZDComputationThread worker(&receiver, "CaptHist");
    QElapsedTimer clock;
    clock.start();
    runWorker(worker, receiver);
    const double seconds = double(clock.elapsed()) / 1000.0;

    ASSERT_FALSE(receiver.outline().empty());
    EXPECT_EQ(receiver.outline().back(), "Finished");
    EXPECT_TRUE(receiver.hasMessage("Group \"R" + std::to_string(passes) + "\""));
    const double perSecond = 1000.0 / double(ProgressThrottle::interval.count());
    const double bound = perSecond * seconds + 2;
    for (int kind :
         {ComputationEvent::ProgressRange, ComputationEvent::Label, ComputationEvent::Progress}) {
        EXPECT_LE(receiver.count(kind), bound) << kind << " in " << seconds << " s";
    }
}

// Reports numbered message lines, "line 0", "line 1", ..., until all are out or the run is
// cancelled, as a run that warns about every row.
class FloodingWorker : public ZDComputationThread {
public:
    FloodingWorker(QObject* receiver, int lines)
        : ZDComputationThread(receiver, "CaptHist"), lines(lines) {}
    ~FloodingWorker() override { wait(); }
    std::atomic<int> reported{0};

protected:
    void compute() override {
        for (int i = 0; i < lines && status() != StatusCanceled; ++i) {
            message("line " + std::to_string(i), Info);
            reported.store(i + 1);
        }
        if (status() == StatusCanceled)
            postCanceled();
        else
            postFinished();
    }

private:
    int lines;
};

// Every line of the outline is "Message:line <n>" for n from 0 on, then `last`.
void expectNumberedLines(const std::vector<std::string>& outline, int lines,
                         const std::string& last) {
    ASSERT_EQ(outline.size(), std::size_t(lines) + 1);
    for (int i = 0; i < lines; ++i)
        ASSERT_EQ(outline[std::size_t(i)], "Message:line " + std::to_string(i));
    EXPECT_EQ(outline.back(), last);
}

// Lines reported in quick succession arrive together, in far fewer events than lines and
// in order; while the window takes them slowly, the worker is never more than a bounded
// number of lines ahead of it.
TEST_F(WorkerTest, MessageLinesArriveTogetherInOrderAndTheWorkerKeepsCloseToTheWindow) {
    const int lines = 200000;
    RecordingReceiver receiver;
    FloodingWorker worker(&receiver, lines);
    worker.setStatus(ComputationThread::StatusOk);
    worker.startComputation();
    long long delivered = 0;
    std::size_t seen = 0;
    long long mostAhead = 0;
    QDeadlineTimer deadline(120000);
    while (receiver.count(ComputationEvent::Finished) == 0 && !deadline.hasExpired()) {
        mostAhead = std::max(mostAhead, worker.reported.load() - delivered);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        receiver.deliver();
        for (; seen < receiver.events.size(); ++seen) {
            const RecordedEvent& e = receiver.events[seen];
            if (e.type == ComputationEvent::Message)
                delivered += e.text.count('\n') + 1;
        }
    }
    expectNumberedLines(receiver.outline(), lines, "Finished");
    EXPECT_LE(mostAhead, MessageBatch::maxWaiting + MessageBatch::maxLines);
    EXPECT_GT(receiver.count(ComputationEvent::Message), lines / MessageBatch::maxLines);
    EXPECT_LT(receiver.count(ComputationEvent::Message), lines / 100);
}

// A window that takes nothing holds the worker once enough lines wait for it; a cancel lets
// the worker end at once, and every line it reported still arrives, before Canceled.
TEST_F(WorkerTest, TheWorkerWaitsForTheWindowUntilItIsCancelled) {
    RecordingReceiver receiver;
    FloodingWorker worker(&receiver, 10000000);
    worker.setStatus(ComputationThread::StatusOk);
    worker.startComputation();
    QDeadlineTimer deadline(60000);
    while (worker.reported.load() < MessageBatch::maxWaiting && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(worker.isRunning());
    const int held = worker.reported.load();
    EXPECT_GE(held, MessageBatch::maxWaiting);
    EXPECT_LE(held, MessageBatch::maxWaiting + MessageBatch::maxLines);

    worker.setStatus(ComputationThread::StatusCanceled);
    ASSERT_TRUE(worker.wait(60000));
    receiver.deliver();
    expectNumberedLines(receiver.outline(), worker.reported.load(), "Canceled");
}

TEST_F(WorkerTest, AQuickSecondRunAlwaysStarts) {
    RecordingReceiver receiver;
    ZDComputationThread worker(&receiver, "CaptHist");
    for (int run = 1; run <= 3; ++run) {
        worker.setStatus(ComputationThread::StatusOk);
        worker.startComputation();
        // As the window: wait for the last event only, then start again at once.
        QDeadlineTimer deadline(30000);
        while (receiver.count(ComputationEvent::Finished) < run && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(receiver.count(ComputationEvent::Finished), run);
    }
    worker.wait();
}

TEST_F(WorkerTest, TheVersionIsHandedToTheOutputs) {
    RecordingReceiver receiver;
    ZDComputationThread worker(&receiver, "CaptHist");
    EXPECT_EQ(worker.version(), programVersion); // the system setting, read at construction
    worker.setVersion("9.9.9");
    runWorker(worker, receiver);

    std::ifstream ch(out("R1.ch"));
    std::string line;
    bool found = false;
    while (std::getline(ch, line))
        found = found || line == "#     Zandor version:    9.9.9";
    EXPECT_TRUE(found);
    const std::string text = zandor_test::fileBytes(out("R1.cfg"));
    EXPECT_NE(text.find("<version>9.9.9</version>"), std::string::npos);
}

TEST_F(WorkerTest, InputFilesOverTwoGigabytes) {
    // A sparse file takes no room on the disk.
    const std::int64_t big = 3LL * 1024 * 1024 * 1024;
    { std::ofstream(dataDir + "/big.obs"); }
    fs::resize_file(dataDir + "/big.obs", static_cast<std::uintmax_t>(big));
    ZandorSettings& s = ZandorSettings::instance();
    s.set(ZandorSettings::RunsTable, "big.obs", 2);
    s.add(ZandorSettings::RunsTable, "R2");
    s.add(ZandorSettings::RunsTable, "run1.tag");
    s.add(ZandorSettings::RunsTable, "missing.obs");
    s.add(ZandorSettings::RunsTable, "none");
    s.add(ZandorSettings::RunsTable, "none");
    EXPECT_EQ(readRunJob(s, "").totalInputSize(), big);
    RecordingReceiver receiver;
    ZDComputationThread worker(&receiver, "CaptHist");

    // Its bytes move the progress through every percent: the state held at the end (posted
    // before Finished) is the last percent step the range thinning lets through.
    worker.startProgress(big);
    for (int i = 0; i < 1024; ++i)
        worker.addProgress(big / 1024);
    worker.postFinished();
    receiver.deliver();
    ASSERT_GE(receiver.events.size(), 3u);
    EXPECT_EQ(receiver.events.front().type, ComputationEvent::ProgressRange);
    EXPECT_EQ(receiver.events.front().maximum, 100);
    const RecordedEvent& last = receiver.events[receiver.events.size() - 2];
    EXPECT_EQ(last.type, ComputationEvent::Progress);
    EXPECT_EQ(last.value, 98);
    EXPECT_EQ(receiver.events.back().type, ComputationEvent::Finished);
    fs::remove(dataDir + "/big.obs");
}

} // namespace
