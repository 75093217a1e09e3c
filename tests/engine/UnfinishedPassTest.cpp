// A pass that does not finish leaves the output folder byte for byte as it was. Each case
// runs one combined pass "P" over two runs, R1 and R2, into a folder that holds the results
// of an earlier run (every file marked, and an old row file beside them), makes the pass
// fail at one point through the worker as the main window starts it, and compares a
// listing of the folder, every file's bytes included, before and after.
#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/ZDComputationThread.h"
#include "engine/ZDPassOutputs.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using zandor_test::folderListing;
using zandor_test::RecordingReceiver;

// The real worker, with hooks at every progress label and every line read.
class HookedWorker : public ZDComputationThread {
public:
    using ZDComputationThread::ZDComputationThread;
    std::function<void(const std::string&)> onLabel;
    std::function<void()> onLine;

    void setLabel(const std::string& text) override {
        ZDComputationThread::setLabel(text);
        if (onLabel)
            onLabel(text);
    }
    void addProgress(std::int64_t n) override {
        ZDComputationThread::addProgress(n);
        if (onLine)
            onLine();
    }
};

// Cancels as the user would at the given line read after the label.
void cancelAtLine(HookedWorker& worker, const std::string& label, int line) {
    auto lines = std::make_shared<int>(-1);
    worker.onLabel = [lines, label](const std::string& text) {
        if (text == label)
            *lines = 0;
    };
    worker.onLine = [&worker, lines, line] {
        if (*lines >= 0 && ++*lines == line)
            worker.setStatus(ComputationThread::StatusCanceled);
    };
}

// A full disk from the moment a case makes it until the run has ended.
std::unique_ptr<zandor_test::FileSizeLimit>& diskFull() {
    static std::unique_ptr<zandor_test::FileSizeLimit> limit;
    return limit;
}

struct Folders {
    std::string out;
    std::string data;
};

struct Case {
    std::string name;
    std::function<void(const Folders&)> arrange; // before the listing is taken
    std::function<void(HookedWorker&, const Folders&)> act;
    std::string reason; // after "Run canceled: "; "" for none; @OUT@ and @DATA@ the folders
    std::string planted = std::string(); // a folder the case makes during the pass
};

std::string withFolders(std::string text, const Folders& f) {
    zandor_test::replaceAll(text, "@OUT@", f.out);
    zandor_test::replaceAll(text, "@DATA@", f.data);
    return text;
}

// The names of the pass's outputs, the row file included, each blocked by a FIFO or a folder.
std::vector<Case> blockedOutputs() {
    std::vector<Case> cases;
    for (const char* name :
         {"P.ch", "P_tmp.txt", "P.cfg", "R1.err", "R1.dd", "R1.tt", "R1.seq", "R2.err"}) {
        for (bool fifo : {true, false}) {
            const std::string entry = name;
            const std::string reason = entry == "P.cfg"
                                           ? runInfoFailureText("@OUT@/P.cfg")
                                           : "Unable to open output file \"@OUT@/" + entry + "\".";
            cases.push_back({entry + (fifo ? " a FIFO" : " a folder"),
                             [entry, fifo](const Folders& f) {
                                 const std::string path = f.out + "/" + entry;
                                 fs::remove(path);
                                 if (fifo)
                                     ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                                 else
                                     fs::create_directory(path);
                             },
                             nullptr, reason});
        }
    }
    return cases;
}

std::vector<Case> failures() {
    std::vector<Case> cases = blockedOutputs();
    const std::vector<Case> more = {
        {"cancel at a row of the second interrogation file", nullptr,
         [](HookedWorker& w, const Folders&) {
             cancelAtLine(w, "Processing obs data for \"R2\"...", 3);
         },
         ""},
        {"cancel while the first tagging file is read", nullptr,
         [](HookedWorker& w, const Folders&) {
             cancelAtLine(w, "Reading tag data for \"R1\"...", 2);
         },
         ""},
        // The old files of a switched-off output stay as well.
        {"cancel with the sequence files switched off",
         [](const Folders&) {
             ZandorSettings::instance().setBool(ZandorSettings::SequenceFileSwitch, false);
         },
         [](HookedWorker& w, const Folders&) {
             cancelAtLine(w, "Processing obs data for \"R2\"...", 3);
         },
         ""},
        {"the second interrogation file out of order",
         [](const Folders& f) {
             std::ofstream(f.data + "/run2.obs") << "3D9.1BF0000002,OBSA,2012-04-25 08:00:00,01\n"
                                                    "3D9.1BF0000001,OBSA,2012-04-25 08:00:00,01\n";
         },
         nullptr, "Observation data must be sorted by tag id."},
        {"an input file gone after the job started", nullptr,
         [](HookedWorker& w, const Folders& f) {
             w.onLabel = [f](const std::string& label) {
                 if (label == "Reading tag data for \"R2\"...")
                     fs::remove(f.data + "/run2.rcp");
             };
         },
         "The recapture file \"@DATA@/run2.rcp\" of run \"R2\" does not exist."},
        // A full disk while the second run is written.
        {"the disk full", nullptr,
         [](HookedWorker& w, const Folders&) {
             w.onLabel = [](const std::string& label) {
                 if (label == "Processing obs data for \"R2\"...")
                     diskFull() = std::make_unique<zandor_test::FileSizeLimit>(0);
             };
         },
         "Unable to write output file \"@OUT@/R2.dd\"."},
        // A folder where a file of the second run must go, made after that file was begun:
        // the files already named are put back.
        {"an output's name taken while the pass runs",
         [](const Folders& f) { fs::remove(f.out + "/R2.tt"); },
         [](HookedWorker& w, const Folders& f) {
             w.onLabel = [f](const std::string& label) {
                 if (label == "Processing obs data for \"R2\"...")
                     fs::create_directory(f.out + "/R2.tt");
             };
         },
         "Unable to write output file \"@OUT@/R2.tt\".", "R2.tt"},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

class UnfinishedPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int folderNumber = 0;
        zandor_test::makeRunFolders("unfinished" + std::to_string(++folderNumber), folders.out,
                                    folders.data);
        for (const char* kind : {"tag", "obs", "rcp", "mrt"})
            fs::copy_file(folders.data + "/run1." + kind, folders.data + "/run2." + kind);
        ASSERT_TRUE(zandor_test::loadSitesFixture("run/sites_config.txt"));
        ZandorSettings& s = ZandorSettings::instance();
        zandor_test::setRunFixtureSettings(s, folders.out, folders.data);
        for (int key : {ZandorSettings::ErrorsFileSwitch, ZandorSettings::DdFileSwitch,
                        ZandorSettings::TtFileSwitch, ZandorSettings::SequenceFileSwitch,
                        ZandorSettings::GroupRuns})
            s.setBool(key, true);
        s.set(ZandorSettings::OutPrefix, "P");
        zandor_test::setSettingsList(ZandorSettings::RunsTable,
                                     {"R1", "run1.tag", "run1.obs", "run1.rcp", "run1.mrt", "R2",
                                      "run2.tag", "run2.obs", "run2.rcp", "run2.mrt"});
    }

    void TearDown() override { ZandorSettings::instance().setDefaults(true); }

    // The earlier results: a finished run, every file marked, and an old row file.
    void writeEarlierResults() {
        RecordingReceiver receiver;
        ZDComputationThread worker(&receiver, "CaptHist");
        run(worker, receiver);
        ASSERT_EQ(receiver.outline().back(), "Finished");
        for (const auto& entry : fs::directory_iterator(folders.out))
            std::ofstream(entry.path(), std::ios::app) << "earlier\n";
        std::ofstream(folders.out + "/P_tmp.txt") << "earlier rows\n";
    }

    static void run(ZDComputationThread& worker, RecordingReceiver& receiver) {
        worker.setStatus(ComputationThread::StatusOk);
        worker.startComputation();
        ASSERT_TRUE(worker.wait());
        receiver.deliver();
    }

    Folders folders;
};

} // namespace

TEST_F(UnfinishedPassTest, APassThatDoesNotFinishLeavesTheFolderAsItWas) {
    writeEarlierResults();
    const std::map<std::string, std::string> earlier = folderListing(folders.out);
    ASSERT_EQ(earlier.size(), 11u); // P.ch, P.cfg, P_tmp.txt and four files of each run
    for (const Case& c : failures()) {
        SCOPED_TRACE(c.name);
        ZandorSettings::instance().setBool(ZandorSettings::SequenceFileSwitch, true);
        // Each case from the earlier results.
        for (const auto& entry : fs::directory_iterator(folders.out))
            fs::remove_all(entry.path());
        for (const auto& [name, what] : earlier)
            std::ofstream(folders.out + "/" + name) << what.substr(5);
        fs::copy_file(zandor_test::dataPath("run/run1.obs"), folders.data + "/run2.obs",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(zandor_test::dataPath("run/run1.rcp"), folders.data + "/run2.rcp",
                      fs::copy_options::overwrite_existing);
        if (c.arrange)
            c.arrange(folders);
        std::map<std::string, std::string> expected = folderListing(folders.out);
        if (!c.planted.empty())
            expected[c.planted] = "folder";

        RecordingReceiver receiver;
        HookedWorker worker(&receiver, "CaptHist");
        if (c.act)
            c.act(worker, folders);
        run(worker, receiver);
        diskFull().reset();

        const std::string error = c.reason.empty()
                                      ? "Error:Run canceled"
                                      : "Error:Run canceled: " + withFolders(c.reason, folders);
        const std::vector<std::string> outline = receiver.outline();
        EXPECT_EQ(std::vector<std::string>(outline.end() - std::min<std::size_t>(3, outline.size()),
                                           outline.end()),
                  (std::vector<std::string>{error, "Canceled", "Message:Done"}));
        EXPECT_EQ(folderListing(folders.out), expected);
    }
}

TEST_F(UnfinishedPassTest, TheFilesOfAPassTakeTheirNamesTogetherWhenItEnds) {
    writeEarlierResults();
    const std::map<std::string, std::string> earlier = folderListing(folders.out);
    std::map<std::string, std::string> duringSecondRun;
    RecordingReceiver receiver;
    HookedWorker worker(&receiver, "CaptHist");
    worker.onLabel = [&](const std::string& label) {
        if (label != "Processing obs data for \"R2\"...")
            return;
        // The first run's files are written, under names of the pass's own.
        for (const auto& [name, what] : folderListing(folders.out))
            if (name.rfind(".zandor", 0) != 0)
                duringSecondRun[name] = what;
    };
    run(worker, receiver);

    EXPECT_EQ(receiver.outline().back(), "Finished");
    EXPECT_EQ(duringSecondRun, earlier);
    const std::map<std::string, std::string> after = folderListing(folders.out);
    std::vector<std::string> names;
    for (const auto& [name, what] : after) {
        names.push_back(name);
        EXPECT_EQ(what.find("earlier"), std::string::npos) << name;
    }
    // The old row file went with the pass, as the capture histories are on.
    EXPECT_EQ(names, (std::vector<std::string>{"P.cfg", "P.ch", "R1.dd", "R1.err", "R1.seq",
                                               "R1.tt", "R2.dd", "R2.err", "R2.seq", "R2.tt"}));
}
