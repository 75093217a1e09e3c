#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include "config/FileNameEncoding.h"
#include "config/LineReader.h"
#include "config/ProgramVersion.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"
#include "engine/HistorySiteList.h"
#include "engine/ReadAhead.h"
#include "engine/RunInfoDocument.h"
#include "engine/RunProcessor.h"
#include "engine/TagTable.h"
#include "engine/ZDDravoOutput.h"
#include "engine/ZDErrors.h"
#include "engine/ZDOutputMaker.h"

#include <QFile>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Runs one step of a pass on an input the test makes, as processRun would after taking the
// pass, and names a file the pass writes under a name of its own.
class RunProcessorSteps {
public:
    static int processObservations(RunProcessor& processor, const PassSettings& pass,
                                   std::istream& file, TagTable& table,
                                   const HistorySiteList& sites, ReadMode mode) {
        processor.setPass(pass);
        return processor.processObservations(file, table, sites, mode);
    }
    // The row file of the pass under way, where its rows are being written.
    static std::string rowFilePath(const RunProcessor& processor) {
        return processor.outputs.dravoOutput->rowOutput().writtenPath();
    }
};

namespace {

namespace fs = std::filesystem;

using zandor_test::fileBytes;
using zandor_test::fileLines;
using zandor_test::replaceAll;
using zandor_test::setSettingsList;

// Keeps every report of the processor; hooks let a test act at a given moment.
class HookedSink : public zandor_test::RecordingSink {
public:
    std::vector<std::string> labels;
    std::function<void(const std::string&)> onLabel;
    std::function<void()> onAddProgress;
    std::function<void()> onStartProgress;

    void setLabel(const std::string& text) override {
        ZDOutputMaker::setLabel(text);
        labels.push_back(text);
        if (onLabel)
            onLabel(text);
    }
    void startProgress(std::int64_t total) override {
        ZDOutputMaker::startProgress(total);
        if (onStartProgress)
            onStartProgress();
    }
    void addProgress(std::int64_t n) override {
        ZDOutputMaker::addProgress(n);
        if (onAddProgress)
            onAddProgress();
    }
};

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The errors row of a tag, split into its fourteen flags; empty when the tag has none.
std::vector<int> errorFlags(const std::string& errPath, const std::string& tag) {
    for (const std::string& line : fileLines(errPath)) {
        std::istringstream in(line);
        ZDErrors record;
        if (record.read(in) && record.tagId == tag) {
            std::vector<int> flags;
            for (int i = 0; i < ZDErrors::NumCodes; ++i)
                flags.push_back(record.test(i) ? 1 : 0);
            return flags;
        }
    }
    return {};
}

// The line of a file that starts with the tag id; "" when none.
std::string lineOf(const std::string& path, const std::string& tag) {
    for (const std::string& line : fileLines(path))
        if (line.compare(0, tag.size() + 1, tag + " ") == 0)
            return line;
    return "";
}

class RunProcessorTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int folderNumber = 0;
        zandor_test::makeRunFolders("processor" + std::to_string(++folderNumber), outDir, dataDir);
        ASSERT_TRUE(zandor_test::loadSitesFixture("run/sites_config.txt"));
        zandor_test::setRunFixtureSettings(settings, outDir, dataDir);
        ZandorSettings& s = settings;
        setRuns({{"run1", "run1.tag", "run1.obs", "run1.rcp", "run1.mrt"}});
        s.setBool(ZandorSettings::LengthCovSwitch, true);
        s.setBool(ZandorSettings::TtFileSwitch, true);
        s.setBool(ZandorSettings::SequenceFileSwitch, true);
        s.setBool(ZandorSettings::Warnings, true);
        s.set(ZandorSettings::Species, "1");
    }

    void setRuns(const std::vector<std::vector<std::string>>& runs) {
        std::vector<std::string> values;
        for (const auto& run : runs)
            values.insert(values.end(), run.begin(), run.end());
        setSettingsList(settings, ZandorSettings::RunsTable, values);
    }

    std::vector<RunRecord> allRuns() const {
        std::vector<RunRecord> runs;
        settings.allRuns(runs);
        return runs;
    }

    // The pass of that name over the runs of the settings, as the worker reads it.
    PassSettings passOf(const std::string& passName) const {
        return readPassSettings(settings, passName, allRuns(), programVersion);
    }

    // Runs one pass over the runs of the settings.
    void process(const std::string& passName) { processor.processRun(passOf(passName)); }

    std::string out(const std::string& name) const { return outDir + "/" + name; }
    std::string data(const std::string& name) const { return dataDir + "/" + name; }

    // Compares a written file with its expected form line by line; the folders stand as
    // @DATA@ and @OUT@ in the expected file, and the generation date line is masked. The
    // expected files are those of the run "run1"; for another run its name stands for it,
    // in the file's name and in its text.
    void expectSameLines(const std::string& name, const std::string& run = "run1") {
        std::string expected = fileBytes(zandor_test::dataPath("run/expected/" + name));
        replaceAll(expected, "@DATA@", dataDir);
        replaceAll(expected, "@OUT@", outDir);
        replaceAll(expected, "@VERSION@", programVersion);
        replaceAll(expected, "run1", run);
        const std::vector<std::string> want = zandor_test::textLines(expected);
        std::string written = name;
        replaceAll(written, "run1", run);
        std::vector<std::string> got = fileLines(nativeFileName(out(written)));
        const std::string dateLine = "# Generated by Zandor on ";
        for (std::string& line : got)
            if (line.compare(0, dateLine.size(), dateLine) == 0)
                line = dateLine + "@DATE@";
        ASSERT_EQ(got.size(), want.size()) << name;
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_EQ(got[i], want[i]) << name << " line " << i + 1;
    }

    // The run settings of the test's passes: a store of its own, not the program's.
    ZandorSettings settings = zandor_test::defaultSettings();
    HookedSink sink;
    RunProcessor processor{&sink};
    std::string outDir;
    std::string dataDir;
};

const char* const allOutputs[] = {"run1.ch", "run1_tmp.txt", "run1.err", "run1.dd",
                                  "run1.tt", "run1.seq",     "run1.cfg"};

TEST_F(RunProcessorTest, FixtureRunWritesEveryOutputFile) {
    process("run1");

    EXPECT_FALSE(processor.isCanceled());
    EXPECT_EQ(processor.errorText, "");
    for (const char* name : {"run1.ch", "run1.err", "run1.dd", "run1.tt", "run1.seq"})
        expectSameLines(name);
    EXPECT_FALSE(fs::exists(out("run1_tmp.txt")));

    // The run-info file, its final NUL included.
    std::string expectedInfo = fileBytes(zandor_test::dataPath("run/expected/run1.cfg"));
    replaceAll(expectedInfo, "@DATA@", dataDir);
    replaceAll(expectedInfo, "@OUT@", outDir);
    replaceAll(expectedInfo, "@VERSION@", programVersion);
    EXPECT_EQ(fileBytes(out("run1.cfg")), expectedInfo);

    // The fish with an empty length was written with "NA".
    EXPECT_TRUE(processor.covariatesMissing());

    using M = ZDOutputMaker;
    EXPECT_TRUE(sink.has("Group \"run1\"", M::Info));
    EXPECT_TRUE(sink.has("Reading tag data for \"run1\"...", M::Info));
    EXPECT_TRUE(sink.has("Reading mortality data for \"run1\"...", M::Info));
    EXPECT_TRUE(sink.has("Reading recapture data for \"run1\"...", M::Info));
    EXPECT_TRUE(sink.has("Processing obs data for \"run1\"...", M::Info));
    EXPECT_TRUE(sink.has("Processing tags with no observations...", M::Info));
    EXPECT_TRUE(sink.has("Bad line: row 18", M::Warning));
    EXPECT_TRUE(
        sink.has("Unable to find detector for observation (line 20): OBSA, 99, 04/25/2012 11:00:30",
                 M::Warning));
    EXPECT_TRUE(sink.has("Unable to find site for \"OBSX\" (1 row)", M::Error));
    EXPECT_FALSE(sink.hasContaining("has no readable rows", M::Error));
    EXPECT_TRUE(sink.has("Unable to find site information for \"NOSUCH\"", M::Error));
    EXPECT_TRUE(sink.has("Invalid river km data for \"NOKM\": ", M::Warning));
    EXPECT_TRUE(sink.has("Censoring transported fish for detection downstream: "
                         "3D9.1BF0000004 MDD 04/27/2012 10:00:00",
                         M::Warning));
    const std::vector<std::string> labels = {
        "Reading tag data for \"run1\"...", "Reading mortality data for \"run1\"...",
        "Reading recapture data for \"run1\"...", "Processing obs data for \"run1\"...",
        "Processing tags with no observations..."};
    EXPECT_EQ(sink.labels, labels);
    // The interrogation file was the last one read, to its last byte; then the two tags
    // without detections were counted as items.
    EXPECT_EQ(sink.totalBytes, static_cast<std::int64_t>(fs::file_size(data("run1.obs"))));
    EXPECT_EQ(sink.doneBytes, sink.totalBytes);
    EXPECT_EQ(sink.range, 2);
    EXPECT_EQ(sink.value, 2);
}

// A study kept under accented names: the folders and the run's name are Latin-1 text in the
// settings, UTF-8 on disk. It gives the files of the same study under plain names.
TEST_F(RunProcessorTest, AccentedFoldersAndRunNameGiveTheFilesOfThePlainStudy) {
    struct Case {
        std::string base; // folder of the study, under the test's own
        std::string data; // data and output folders in it
        std::string out;
        std::string run; // the run's name and its input files' base name
    };
    const Case cases[] = {
        {"plain", "data", "out", "run1"},
        {"\xc9tudes/Rivi\xe8re Ouelle",
         "donn\xe9"
         "es",
         "sortie", "Rivi\xe8re"},
    };
    const std::string root = zandor_test::makeTestFolder("accented");
    ZandorSettings& s = settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        dataDir = root + "/" + c.base + "/" + c.data;
        outDir = root + "/" + c.base + "/" + c.out;
        fs::create_directories(nativeFileName(dataDir));
        fs::create_directories(nativeFileName(outDir));
        for (const char* kind : {"tag", "obs", "rcp", "mrt"})
            fs::copy_file(zandor_test::dataPath(std::string("run/run1.") + kind),
                          nativeFileName(data(c.run + "." + kind)));
        s.set(ZandorSettings::DataDir, dataDir);
        s.set(ZandorSettings::OutputDir, outDir);
        setRuns({{c.run, c.run + ".tag", c.run + ".obs", c.run + ".rcp", c.run + ".mrt"}});
        ASSERT_TRUE(s.validate()) << s.lastError;

        process(c.run);

        EXPECT_FALSE(processor.isCanceled()) << processor.errorText;
        for (const char* name : {"run1.ch", "run1.err", "run1.dd", "run1.tt", "run1.seq"})
            expectSameLines(name, c.run);
        std::string expectedInfo = fileBytes(zandor_test::dataPath("run/expected/run1.cfg"));
        replaceAll(expectedInfo, "@DATA@", dataDir);
        replaceAll(expectedInfo, "@OUT@", outDir);
        replaceAll(expectedInfo, "@VERSION@", programVersion);
        replaceAll(expectedInfo, "run1", c.run);
        const std::string written = fileBytes(nativeFileName(out(c.run + ".cfg")));
        EXPECT_EQ(written, expectedInfo);
        RunInfoDocument info;
        ASSERT_TRUE(info.parse(written));
        EXPECT_EQ(info.dataDir(), dataDir);
        EXPECT_EQ(info.runNames(), std::vector<std::string>{c.run});
        EXPECT_FALSE(fs::exists(nativeFileName(out(c.run + "_tmp.txt"))));
    }
}

TEST_F(RunProcessorTest, UnsortedInterrogationFileCancelsThePassAndKeepsTheEarlierFiles) {
    const std::vector<std::vector<std::string>> cases = {
        {"3D9.1BF0000002", "3D9.1BF0000001"},
        {"3D9.1BF0000001", "3D9.1BF0000001", "3D9.1BF0000002", "3D9.1BF0000001"},
    };
    for (const auto& tags : cases) {
        std::string obs;
        for (const std::string& tag : tags)
            obs += tag + ",OBSA,2012-04-25 08:00:00,01\n";
        writeFile(data("run1.obs"), obs);
        // Files of an earlier pass of this name stay as they were.
        for (const char* name : allOutputs)
            writeFile(out(name), "old\n");
        const auto before = zandor_test::folderListing(outDir);

        HookedSink caseSink;
        RunProcessor caseProcessor(&caseSink);
        caseProcessor.processRun(passOf("run1"));

        EXPECT_TRUE(caseProcessor.isCanceled()) << tags.size();
        EXPECT_EQ(caseProcessor.errorText, "Observation data must be sorted by tag id.");
        EXPECT_EQ(zandor_test::folderListing(outDir), before) << tags.size();
    }
}

TEST_F(RunProcessorTest, CancelWhileTheRunDataAreReadStopsThePass) {
    std::atomic<char> flag{0};
    processor.setCancelFlag(&flag);
    // The user cancels while the tagging file is read.
    sink.onAddProgress = [&] { flag.store(1); };
    process("run1");

    EXPECT_TRUE(processor.isCanceled());
    EXPECT_EQ(processor.errorText, "");
    EXPECT_FALSE(sink.has("Processing obs data for \"run1\"...", ZDOutputMaker::Info));
    for (const char* name : allOutputs)
        EXPECT_FALSE(fs::exists(out(name))) << name;
}

TEST_F(RunProcessorTest, UnknownSitesAreSaidOncePerRunWithTheirRows) {
    // A second interrogation site that no project site names.
    const std::string sites = outDir + "/../two_unknown_sites.txt";
    writeFile(sites, fileBytes(zandor_test::dataPath("run/sites_config.txt")) +
                         "code: OBSY\n{\n  range: 01-Jan-2000 Present\n  {\n"
                         "    R: J : 0 : LOOSE : 01\n  }\n}\n");
    ASSERT_TRUE(SitesConfig::instance().load(QFile::decodeName(sites.c_str())));
    // 300 fish not in the tagging file, each seen at a known site and at OBSX, every third
    // one at OBSY as well.
    std::string obs = "Tag,Site,Time,Coils\n";
    for (int fish = 0x101; fish <= 0x100 + 300; ++fish) {
        char tag[32];
        std::snprintf(tag, sizeof tag, "3D9.1BF%07X", fish);
        obs += std::string(tag) + ",OBSA,2012-04-25 08:00:00,01\n";
        obs += std::string(tag) + ",OBSX,2012-04-26 08:00:00,01\n";
        if (fish % 3 == 1)
            obs += std::string(tag) + ",OBSY,2012-04-27 08:00:00,01\n";
    }
    writeFile(data("many.obs"), obs);
    setRuns({{"first", "run1.tag", "many.obs", "none", "none"},
             {"second", "run1.tag", "many.obs", "none", "none"}});
    process("composite");
    ASSERT_FALSE(processor.isCanceled()) << processor.errorText;

    std::vector<std::string> said;
    for (const auto& [text, level] : sink.messages) {
        if (text.rfind("Group", 0) == 0)
            said.push_back(text);
        else if (text.rfind("Unable to find site for", 0) == 0)
            said.push_back(text + (level == ZDOutputMaker::Error ? "" : " (not an error)"));
    }
    const std::vector<std::string> expected = {"Group \"first\"",
                                               "Unable to find site for \"OBSX\" (300 rows)",
                                               "Unable to find site for \"OBSY\" (100 rows)",
                                               "Group \"second\"",
                                               "Unable to find site for \"OBSX\" (300 rows)",
                                               "Unable to find site for \"OBSY\" (100 rows)"};
    EXPECT_EQ(said, expected);
}

TEST_F(RunProcessorTest, CombinedPassListsEveryRunWithItsCount) {
    // Three runs; the second one's files hold no fish.
    writeFile(data("empty.tag"), "");
    writeFile(data("empty.obs"), "");
    setRuns({{"spring run", "run1.tag", "run1.obs", "run1.rcp", "run1.mrt"},
             {"late", "empty.tag", "empty.obs", "none", "none"},
             {"fall", "run1.tag", "run1.obs", "none", "none"}});
    process("composite");

    ASSERT_FALSE(processor.isCanceled()) << processor.errorText;
    EXPECT_FALSE(sink.has("Reading recapture data for \"late\"...", ZDOutputMaker::Info));
    const std::vector<std::string> ch = fileLines(out("composite.ch"));
    auto contains = [&](const std::string& line) {
        return std::find(ch.begin(), ch.end(), line) != ch.end();
    };
    EXPECT_TRUE(contains("npop 3"));
    EXPECT_TRUE(contains("ntag 8 0 8"));
    EXPECT_TRUE(contains("#   name:  spring run"));
    EXPECT_TRUE(contains("#   obs:   empty.obs"));
    EXPECT_TRUE(contains("#   recap: none"));
    const auto names = std::find(ch.begin(), ch.end(), "population_names");
    ASSERT_NE(names, ch.end());
    ASSERT_GE(ch.end() - names, 4);
    EXPECT_EQ(*(names + 1), "spring_run");
    EXPECT_EQ(*(names + 2), "late");
    EXPECT_EQ(*(names + 3), "fall");
    // 8 rows of each run that was read; without its recaptures the third run has one fish
    // fewer truncated: its fish 7 reaches the combined column.
    EXPECT_EQ(std::count_if(ch.begin(), ch.end(),
                            [](const std::string& l) { return l.rfind("3D9.", 0) == 0; }),
              16);
    EXPECT_TRUE(contains("3D9.1BF0000007 1 1 0 1 127"));
    // Per-run files under each run's name; the run without fish keeps its headers only.
    EXPECT_EQ(fileLines(out("late.dd")).size(), 1u);
    EXPECT_EQ(fileLines(out("late.err")).size(), 19u); // the header
    EXPECT_EQ(fileLines(out("spring run.dd")).size(), 8u);
    EXPECT_EQ(fileLines(out("fall.dd")).size(), 7u);
    const std::string info = fileBytes(out("composite.cfg"));
    EXPECT_NE(info.find("<name>late</name>\n<obs>empty.obs</obs>"), std::string::npos);
}

TEST_F(RunProcessorTest, OtherLayouts) {
    ZandorSettings& s = settings;
    s.set(ZandorSettings::OutputFormat, "DRAVO1");
    process("run1");
    std::vector<std::string> ch = fileLines(out("run1.ch"));
    ASSERT_FALSE(ch.empty());
    auto from = [&](const std::string& line) { return std::find(ch.begin(), ch.end(), line); };
    auto block = [&](const std::string& first, std::size_t n) {
        auto at = from(first);
        return at == ch.end() || static_cast<std::size_t>(ch.end() - at) < n
                   ? std::vector<std::string>()
                   : std::vector<std::string>(at, at + static_cast<long>(n));
    };
    EXPECT_EQ(block("Data", 7),
              (std::vector<std::string>{"Data", "run1", "", "npop 1", "nper 3", "", "icov icov1"}));
    EXPECT_EQ(block("ntag", 2), (std::vector<std::string>{"ntag", "8 0 0"}));
    EXPECT_NE(from("3D9.1BF0000003 1 1 2 0 122"), ch.end());
    EXPECT_EQ(ch.back(), "enddata");

    // "TALLEN": no covariates, no release column, T coded "3".
    s.set(ZandorSettings::OutputFormat, "TALLEN");
    process("run1");
    ch = fileLines(out("run1.ch"));
    ASSERT_FALSE(ch.empty());
    EXPECT_EQ(from("Dravo2"), ch.end());
    EXPECT_EQ(from("#  2: Release Site"), ch.end());
    EXPECT_NE(from("#  2: Upper Dam (J)"), ch.end());
    EXPECT_EQ(from("#  5: Length"), ch.end());
    EXPECT_NE(from("3D9.1BF0000003 1 3 0"), ch.end());
    EXPECT_NE(from("3D9.1BF0000009 1 0 1"), ch.end());
    EXPECT_EQ(ch.back(), "3D9.1BF0000011 2 0 0");
    EXPECT_FALSE(processor.covariatesMissing());
}

TEST_F(RunProcessorTest, UnwritableOutputFolderCancelsThePassNamingTheFile) {
    const std::string missing = outDir + "/no/such/folder";
    settings.set(ZandorSettings::OutputDir, missing);
    process("run1");

    EXPECT_TRUE(processor.isCanceled());
    EXPECT_NE(processor.errorText.find(missing + "/run1.ch"), std::string::npos)
        << processor.errorText;
    EXPECT_TRUE(sink.hasContaining(missing + "/run1.ch", ZDOutputMaker::Error));
    EXPECT_FALSE(sink.has("Group \"run1\"", ZDOutputMaker::Info));
}

TEST_F(RunProcessorTest, PerRunOutputThatCannotBeCreatedCancelsThePass) {
    // A folder where the detection-date file should be created.
    fs::create_directories(out("run1.dd"));
    process("run1");

    EXPECT_TRUE(processor.isCanceled());
    EXPECT_NE(processor.errorText.find(out("run1.dd")), std::string::npos) << processor.errorText;
    for (const char* name : {"run1.ch", "run1_tmp.txt", "run1.err", "run1.cfg"})
        EXPECT_FALSE(fs::exists(out(name))) << name;
}

TEST_F(RunProcessorTest, OutputThatCannotBeWrittenToTheEndCancelsThePass) {
    {
        // A full disk: the files open, but their lines never reach them.
        zandor_test::FileSizeLimit full(0);
        process("run1");
    }
    EXPECT_TRUE(processor.isCanceled());
    // The first file closed names the failure.
    EXPECT_NE(processor.errorText.find(out("run1.dd")), std::string::npos) << processor.errorText;
    EXPECT_TRUE(sink.hasContaining(out("run1.dd"), ZDOutputMaker::Error));
    for (const char* name : allOutputs)
        EXPECT_FALSE(fs::exists(out(name))) << name;
}

TEST_F(RunProcessorTest, RowsThatCannotBeCopiedBackCancelThePass) {
    // The row file disappears while the fish are written.
    sink.onLabel = [&](const std::string& label) {
        if (label == "Processing tags with no observations...")
            fs::remove(RunProcessorSteps::rowFilePath(processor));
    };
    process("run1");

    EXPECT_TRUE(processor.isCanceled());
    EXPECT_NE(processor.errorText.find(out("run1.ch")), std::string::npos) << processor.errorText;
    EXPECT_FALSE(fs::exists(out("run1.ch")));
    EXPECT_FALSE(fs::exists(out("run1.cfg")));
}

TEST_F(RunProcessorTest, TagFileFilters) {
    struct Case {
        std::string species, run, rearType;
        std::string letters; // species, run, rearing type of the row
        bool kept;
    };
    const std::vector<Case> cases = {
        {"3", "All", "All", "3,1,H", true},   {"2", "All", "All", "3,1,H", false},
        {"2", "All", "All", "A,1,H", true},   {"2", "All", "All", ",1,H", true},
        {"All", "All", "All", "9,9,9", true}, {"All", "1", "All", "1,2,H", false},
        {"All", "All", "H", "1,1,H", true},   {"All", "All", "h", "1,1,H", false},
        {"All", "All", "h", "1,1,h", true},
    };
    ZandorSettings& s = settings;
    // The fish is detected: a kept row gives it its capture history.
    setRuns({{"run1", "filter.tag", "run1.obs", "run1.rcp", "run1.mrt"}});
    for (const Case& c : cases) {
        s.set(ZandorSettings::Species, c.species);
        s.set(ZandorSettings::Run, c.run);
        s.set(ZandorSettings::RearType, c.rearType);
        writeFile(data("filter.tag"),
                  "3D9.1BF0000001,2012-04-20 10:00:00,REL1," + c.letters + ",120\n");
        process("run1");
        EXPECT_EQ(!lineOf(out("run1.ch"), "3D9.1BF0000001").empty(), c.kept)
            << c.species << " " << c.run << " " << c.rearType << " / " << c.letters;
    }

    // The flags of a filtered row go to the errors file before any fish.
    setRuns({{"run1", "run1.tag", "run1.obs", "run1.rcp", "run1.mrt"}});
    s.set(ZandorSettings::Species, "2");
    s.set(ZandorSettings::Run, "2");
    s.set(ZandorSettings::RearType, "W");
    process("run1");
    EXPECT_EQ(errorFlags(out("run1.err"), "3D9.1BF0000001"),
              (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0}));
    const std::vector<std::string> err = fileLines(out("run1.err"));
    ASSERT_GT(err.size(), 19u);
    EXPECT_EQ(err[19].substr(0, 14), "3D9.1BF0000001");
}

TEST_F(RunProcessorTest, RecaptureAndMortalityRules) {
    // A removal upstream of the first site sets flag 7, which shows which events were kept.
    const std::string tag = "3D9.1BF0000010";
    const std::string atRelease = tag + ",2012-05-03 09:00:00,REL1,700\n";
    struct Case {
        std::string mort, recap;
        bool ignoreReRecap;
        bool flagged;
    };
    const std::vector<Case> cases = {
        {"", atRelease, true, false},                                  // release site and year
        {atRelease, "", true, true},                                   // mortality: kept
        {"", atRelease, false, true},                                  // switch off: kept
        {"", tag + ",2013-05-03 09:00:00,REL1,700\n", true, true},     // another year
        {"", tag + ",2012-05-03 09:00:00,RICEIS,700\n", false, false}, // site to ignore
    };
    for (const Case& c : cases) {
        writeFile(data("run1.mrt"), c.mort);
        writeFile(data("run1.rcp"), c.recap);
        settings.setBool(ZandorSettings::IgnoreReRecap, c.ignoreReRecap);
        process("run1");
        EXPECT_EQ(errorFlags(out("run1.err"), tag).size() == 14 &&
                      errorFlags(out("run1.err"), tag)[ZDErrors::RemovedBeforeFirstSite] == 1,
                  c.flagged)
            << c.mort << c.recap;
    }

    // Where the removal is placed: km 450 is column bb, km 550 column aa.
    struct Placed {
        std::string mort, recap;
        std::string codes;
    };
    const std::vector<Placed> placed = {
        // The earliest event wins over both files: the mortality...
        {tag + ",2012-05-01 09:00:00,RCP1,450\n", tag + ",2012-05-03 09:00:00,RCP1,550\n",
         " 1 0 2 0 130"},
        // ... or the recapture.
        {tag + ",2012-05-03 09:00:00,RCP1,450\n", tag + ",2012-05-01 09:00:00,RCP1,550\n",
         " 1 2 0 0 130"},
        // A row's own river km at a site that has none.
        {"", tag + ",2012-05-03 09:00:00,NOKM,450\n", " 1 0 2 0 130"},
    };
    for (const Placed& c : placed) {
        writeFile(data("run1.mrt"), c.mort);
        writeFile(data("run1.rcp"), c.recap);
        process("run1");
        EXPECT_EQ(lineOf(out("run1.ch"), tag), tag + c.codes) << c.mort << c.recap;
    }
}

TEST_F(RunProcessorTest, ReleaseDatesAndUnknownTags) {
    ZandorSettings& s = settings;
    s.setBool(ZandorSettings::LengthCovSwitch, false);
    // An epoch release date counts as none.
    writeFile(data("run1.tag"), "3D9.1BF0000001,1970-01-01 00:00:00,REL1,1,1,H,120\n");
    writeFile(data("run1.obs"), "3D9.1BF0000001,OBSA,2012-04-25 12:00:00,01\n"
                                "3D9.1BF0000005,OBSA,2012-04-25 12:00:00,01\n");

    // tagCheck off: the unknown tag is processed without a release date.
    s.setBool(ZandorSettings::TagCheck, false);
    process("run1");
    EXPECT_EQ(lineOf(out("run1.tt"), "3D9.1BF0000001"),
              "3D9.1BF0000001 -999.000000 -999.000000 0.000000 0.000000 0.000000 0.000000 "
              "0.000000 0.000000");
    EXPECT_EQ(lineOf(out("run1.dd"), "3D9.1BF0000005").substr(0, 24), "3D9.1BF0000005 0.000000 ");
    EXPECT_EQ(lineOf(out("run1.ch"), "3D9.1BF0000005"), "3D9.1BF0000005 1 1 0 0");

    // altRelDate: every fish, known or not, gets relDate.
    s.setBool(ZandorSettings::AltRelDate, true);
    s.set(ZandorSettings::RelDate, "2456037.5");
    process("run1");
    for (const char* tag : {"3D9.1BF0000001", "3D9.1BF0000005"})
        EXPECT_EQ(lineOf(out("run1.tt"), tag).substr(15, 8), "5.500000") << tag;
    s.setBool(ZandorSettings::AltRelDate, false);

    // releaseDataCheck: no release date is flag 2.
    s.setBool(ZandorSettings::ReleaseDataCheck, true);
    process("run1");
    const std::vector<int> flags = errorFlags(out("run1.err"), "3D9.1BF0000001");
    ASSERT_EQ(flags.size(), std::size_t(ZDErrors::NumCodes));
    EXPECT_EQ(flags[ZDErrors::NoReleaseData], 1);
    s.setBool(ZandorSettings::ReleaseDataCheck, false);

    // An empty tagging file with tagCheck on: every detected fish is an unknown tag.
    writeFile(data("run1.tag"), "");
    s.setBool(ZandorSettings::TagCheck, true);
    process("run1");
    for (const char* tag : {"3D9.1BF0000001", "3D9.1BF0000005"})
        EXPECT_EQ(errorFlags(out("run1.err"), tag),
                  (std::vector<int>{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
            << tag;
}

TEST_F(RunProcessorTest, CovariateChecks) {
    ZandorSettings& s = settings;
    std::string tags;
    const std::vector<std::string> lengths = {"0", "00", "0.5", "x", "12", ""};
    std::string obs;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        const std::string tag = "3D9.1BF000000" + std::to_string(i + 1);
        tags += tag + ",2012-04-20 10:00:00,REL1,1,1,H," + lengths[i] + "\n";
        obs += tag + ",OBSA,2012-04-25 12:00:00,01\n";
    }
    writeFile(data("run1.tag"), tags);
    writeFile(data("run1.obs"), obs);
    writeFile(data("run1.rcp"), "");

    auto flagged = [&](std::size_t i) {
        const std::vector<int> flags =
            errorFlags(out("run1.err"), "3D9.1BF000000" + std::to_string(i + 1));
        return !flags.empty() && flags[ZDErrors::ZeroOrNullCovariate] == 1;
    };
    s.setBool(ZandorSettings::ZeroCovariateSwitch, true);
    process("run1");
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_EQ(flagged(i), lengths[i] != "12") << lengths[i];
    EXPECT_FALSE(processor.covariatesMissing());

    s.setBool(ZandorSettings::ZeroCovariateSwitch, false);
    s.setBool(ZandorSettings::NullCovariateSwitch, true);
    process("run1");
    for (std::size_t i = 0; i < lengths.size(); ++i)
        EXPECT_EQ(flagged(i), lengths[i].empty()) << lengths[i];

    // Unchecked, the empty length is written as "NA" and noted; the next pass without
    // such a fish clears the note.
    s.setBool(ZandorSettings::NullCovariateSwitch, false);
    process("run1");
    EXPECT_EQ(lineOf(out("run1.ch"), "3D9.1BF0000006"), "3D9.1BF0000006 1 1 0 0 NA");
    EXPECT_TRUE(processor.covariatesMissing());
    writeFile(data("run1.obs"), "3D9.1BF0000001,OBSA,2012-04-25 12:00:00,01\n");
    writeFile(data("run1.tag"), "3D9.1BF0000001,2012-04-20 10:00:00,REL1,1,1,H,14\n");
    process("run1");
    EXPECT_FALSE(processor.covariatesMissing());
}

TEST_F(RunProcessorTest, RowsHoldExactlyTheCovariatesOfTheHeader) {
    // The first good row names two covariates; a later row has one, another three.
    writeFile(data("run1.tag"), "3D9.1BF0000001,2012-04-20 10:00:00,REL1,1,1,H,120,7\n"
                                "3D9.1BF0000002,2012-04-20 10:00:00,REL1,1,1,H,121\n"
                                "3D9.1BF0000003,2012-04-20 10:00:00,REL1,1,1,H,122,8,9\n");
    writeFile(data("run1.obs"), "");
    writeFile(data("run1.rcp"), "");
    writeFile(data("run1.mrt"), "");
    process("run1");
    EXPECT_EQ(lineOf(out("run1.ch"), "3D9.1BF0000001"), "3D9.1BF0000001 1 0 0 0 120 7");
    EXPECT_EQ(lineOf(out("run1.ch"), "3D9.1BF0000002"), "3D9.1BF0000002 1 0 0 0 121 NA");
    EXPECT_EQ(lineOf(out("run1.ch"), "3D9.1BF0000003"), "3D9.1BF0000003 1 0 0 0 122 8");
    const std::vector<std::string> ch = fileLines(out("run1.ch"));
    EXPECT_NE(std::find(ch.begin(), ch.end(), "individual_covariate icov2"), ch.end());
    EXPECT_TRUE(processor.covariatesMissing());
    // Said as a message, not a warning, naming the first tagging line with more.
    EXPECT_TRUE(sink.has("Individual covariates beyond the 2 named in \"" + out("run1.ch") +
                             "\" were dropped for 1 fish; the first tagging row with more is "
                             "line 3 of \"" +
                             data("run1.tag") + "\".",
                         ZDOutputMaker::Info));
}

TEST_F(RunProcessorTest, DetectionTypesAtTransportSites) {
    writeFile(data("run1.obs"), "3D9.1BF0000001,OBSB,2012-04-27 09:00:00,03\n"
                                "3D9.1BF0000002,OBSC,2012-04-27 09:00:00,03\n"
                                "3D9.1BF0000003,OBSC,2012-04-27 09:00:00,04\n");
    settings.setBool(ZandorSettings::SampTransSwitch, true);
    process("run1");
    std::vector<std::string> seq = fileLines(out("run1.seq"));
    ASSERT_GT(seq.size(), 8u);
    EXPECT_EQ(seq[0], "r 0 3D9.1BF0000001 bb.J.T"); // sampled at a transport site
    EXPECT_EQ(lineOf(out("run1.ch"), "3D9.1BF0000002"), "3D9.1BF0000002 1 0 0 1 121");
    EXPECT_EQ(seq[8], "r 0 3D9.1BF0000003 cc.J.U"); // no transport at cc

    settings.setBool(ZandorSettings::SampTransSwitch, false);
    process("run1");
    seq = fileLines(out("run1.seq"));
    ASSERT_FALSE(seq.empty());
    EXPECT_EQ(seq[0], "r 0 3D9.1BF0000001 bb.J.S");
}

TEST_F(RunProcessorTest, AdultModeCutoffs) {
    // Adult detections on the ladder of the upper dam, either side of 1 July 2012.
    ZandorSettings& s = settings;
    s.setBool(ZandorSettings::AdultModeSwitch, true);
    s.setBool(ZandorSettings::UseSteelheadYear, true);
    s.set(ZandorSettings::MigrationYear, "2011");
    s.setBool(ZandorSettings::RemoveJacks, false);
    writeFile(data("run1.obs"), "3D9.1BF0000001,OBSA,2012-06-30 23:00:00,05\n"
                                "3D9.1BF0000002,OBSA,2012-07-01 00:00:00,05\n"
                                "3D9.1BF0000003,OBSA,2012-05-01 00:00:00,01\n");
    process("run1");
    auto flag = [&](const char* tag, int code) {
        const std::vector<int> flags = errorFlags(out("run1.err"), tag);
        return !flags.empty() && flags[code] == 1;
    };
    EXPECT_TRUE(flag("3D9.1BF0000001", ZDErrors::BeforeResidualizationCutoff));
    EXPECT_FALSE(flag("3D9.1BF0000002", ZDErrors::BeforeResidualizationCutoff));
    // A juvenile detection in the year after the migration year.
    EXPECT_TRUE(flag("3D9.1BF0000003", ZDErrors::JuvenileAfterMigrationYear));
    std::vector<std::string> seq = fileLines(out("run1.seq"));
    ASSERT_GT(seq.size(), 3u);
    EXPECT_EQ(seq[3], "t 0 3D9.1BF0000001 aa.A.R");

    // The same fish outside adult mode: neither flag, and every stage juvenile.
    s.setBool(ZandorSettings::AdultModeSwitch, false);
    process("run1");
    for (const char* tag : {"3D9.1BF0000001", "3D9.1BF0000002", "3D9.1BF0000003"}) {
        EXPECT_FALSE(flag(tag, ZDErrors::BeforeResidualizationCutoff)) << tag;
        EXPECT_FALSE(flag(tag, ZDErrors::JuvenileAfterMigrationYear)) << tag;
    }
    seq = fileLines(out("run1.seq"));
    ASSERT_GT(seq.size(), 1u);
    EXPECT_EQ(seq[1], "s 0 3D9.1BF0000001 aa.J.R");
}

// Every switch acts in the screen (FishScreenTest); here one of them comes from the run
// settings, both ways.
TEST_F(RunProcessorTest, AScreeningSwitchOfTheRunSettingsReachesTheScreen) {
    // An adult on the ladder of the upper dam in its migration year: a minijack.
    const std::string tag = "3D9.1BF0000001";
    settings.setBool(ZandorSettings::AdultModeSwitch, true);
    settings.set(ZandorSettings::MigrationYear, "2012");
    writeFile(data("run1.obs"),
              tag + ",OBSA,2012-04-25 08:00:00,01\n" + tag + ",OBSA,2012-09-01 08:00:00,05\n");
    for (const bool removeJacks : {true, false}) {
        SCOPED_TRACE(removeJacks ? "removeJacks on" : "removeJacks off");
        settings.setBool(ZandorSettings::RemoveJacks, removeJacks);
        process("run1");
        std::vector<int> minijack(ZDErrors::NumCodes, 0);
        minijack[ZDErrors::Minijack] = 1;
        EXPECT_EQ(errorFlags(out("run1.err"), tag), removeJacks ? minijack : std::vector<int>());
        EXPECT_EQ(lineOf(out("run1.ch"), tag).empty(), removeJacks);
    }
}

// In adult mode without a migration year or a juvenile cut-off date the detectors alone
// give the stages: the pass says once how many detections kept an unknown one.
TEST_F(RunProcessorTest, AdultModeWithoutACutoffCountsTheStagesLeftUnknown) {
    // A site whose detector gives no stage, after the sites of the fixture.
    std::istringstream sites(fileBytes(zandor_test::dataPath("run/sites_config.txt")) +
                             "code: OBSU\n{\n  range: 01-Jan-2000 Present\n  {\n"
                             "    R: U : 0 : UNSTAGED : 01\n  }\n}\n"
                             "site: uu\n{\n  riverk: 650\n  codes: OBSU\n}\n");
    SitesConfig::instance().readFrom(sites);
    writeFile(data("run1.obs"), "3D9.1BF0000001,OBSU,2012-05-01 08:00:00,01\n"
                                "3D9.1BF0000001,OBSU,2012-05-02 08:00:00,01\n"
                                "3D9.1BF0000002,OBSA,2012-05-01 08:00:00,01\n"
                                "3D9.1BF0000003,OBSU,2012-05-03 08:00:00,01\n");
    // A recapture has no detector, and so no stage of its own.
    writeFile(data("run1.rcp"), "3D9.1BF0000002,2012-05-04 08:00:00,RCP1,550\n");
    writeFile(data("run1.mrt"), "");
    const std::string said =
        "4 detections and recaptures of group \"run1\" kept an unknown stage: with neither a "
        "migration year nor a juvenile cutoff date, stages come from the detectors alone, and "
        "recaptures have none. Their fish are flagged \"Stage unknown\".";
    struct Case {
        const char* what;
        bool adult;
        bool juvenileSwitch;
        const char* juvenileDate;
        const char* year;
        bool counted;
    };
    const Case cases[] = {
        {"no year", true, false, "", "", true},
        {"juvenile cut-off chosen, no date", true, true, "", "", true},
        {"a migration year", true, false, "", "2012", false},
        {"a juvenile cut-off date", true, true, "20120601", "", false},
        {"juvenile data", false, false, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings.setBool(ZandorSettings::AdultModeSwitch, c.adult);
        settings.setBool(ZandorSettings::JuvenileCutoffSwitch, c.juvenileSwitch);
        settings.setBool(ZandorSettings::MigrationYearSwitch, !c.juvenileSwitch);
        settings.set(ZandorSettings::JuvenileCutoffDate, c.juvenileDate);
        settings.set(ZandorSettings::MigrationYear, c.year);
        sink.messages.clear();
        process("run1");
        EXPECT_EQ(sink.has(said, ZDOutputMaker::Info), c.counted);
        EXPECT_FALSE(sink.hasContaining("kept an unknown stage", ZDOutputMaker::Info) &&
                     !c.counted);
        const std::vector<int> flags = errorFlags(out("run1.err"), "3D9.1BF0000001");
        EXPECT_EQ(!flags.empty() && flags[ZDErrors::StageUnknown] == 1, c.counted);
    }
}

TEST_F(RunProcessorTest, ByteProgressOverLargeFiles) {
    // A sparse tagging file of 3 GiB: its size reaches the sink as it is. The pass is
    // cancelled before the first byte is counted.
    const std::int64_t big = 3LL * 1024 * 1024 * 1024;
    writeFile(data("run1.tag"), "Tag Code,Release Date,Release Site,Species,Run,Rear,Length\n");
    fs::resize_file(data("run1.tag"), static_cast<std::uintmax_t>(big));
    std::atomic<char> flag{0};
    processor.setCancelFlag(&flag);
    std::vector<std::int64_t> totals;
    sink.onStartProgress = [&] {
        totals.push_back(sink.totalBytes);
        flag.store(1);
    };
    process("run1");
    fs::remove(data("run1.tag"));

    EXPECT_TRUE(processor.isCanceled());
    ASSERT_FALSE(totals.empty());
    EXPECT_EQ(totals.front(), big);
}

using zandor_test::FailingBuffer;

TEST_F(RunProcessorTest, InputThatIsNoRegularFileCancelsThePassUnopened) {
    // A folder and a FIFO in the place of each input file of a run: the FIFO must not make
    // the run wait for a writer. Should it still wait, a watchdog opens the FIFO for writing
    // after ten seconds, which lets the test go on and fail.
    const std::string fifo = data("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directories(data("folder"));
    std::atomic<bool> done{false};
    std::atomic<bool> hung{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 100 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (done)
            return;
        hung = true;
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    });
    const std::pair<int, const char*> kinds[] = {{ZandorSettings::TagKind, "tagging"},
                                                 {ZandorSettings::ObsKind, "interrogation"},
                                                 {ZandorSettings::RecapKind, "recapture"},
                                                 {ZandorSettings::MortKind, "mortality"}};
    for (const auto& [kind, word] : kinds) {
        for (const char* name : {"fifo", "folder"}) {
            SCOPED_TRACE(std::string(word) + " " + name);
            std::vector<std::string> run = {"run1", "run1.tag", "run1.obs", "run1.rcp", "run1.mrt"};
            run[static_cast<std::size_t>(kind)] = name;
            setRuns({run});
            RunProcessor caseProcessor(&sink);
            caseProcessor.processRun(passOf("run1"));
            EXPECT_TRUE(caseProcessor.isCanceled());
            EXPECT_EQ(caseProcessor.errorText, "The " + std::string(word) + " file \"" +
                                                   data(name) +
                                                   "\" of run \"run1\" is not a regular file.");
            EXPECT_FALSE(fs::exists(out("run1.ch")));
        }
    }
    done = true;
    watchdog.join();
    EXPECT_FALSE(hung);
}

TEST_F(RunProcessorTest, AReadErrorEndsThePassNamingTheFileAndLine) {
    for (const ReadMode mode : {ReadMode::Ahead, ReadMode::InPlace}) {
        SCOPED_TRACE(mode == ReadMode::Ahead ? "read ahead" : "read in place");
        FailingBuffer buffer("3D9.1BF0000001,OBSA,2012-04-25 08:00:00,01\n"
                             "3D9.1BF0000002,OBSA,2012-04-25 09:00:00,01\n3D9.1BF00");
        std::istream file(&buffer);
        TagTable table;
        HistorySiteList sites;
        RunProcessor modeProcessor(&sink);
        EXPECT_EQ(RunProcessorSteps::processObservations(modeProcessor, passOf("run1"), file, table,
                                                         sites, mode),
                  0);
        EXPECT_TRUE(modeProcessor.isCanceled());
        EXPECT_NE(modeProcessor.errorText.find("at line 3"), std::string::npos)
            << modeProcessor.errorText;
        // The fish read before the error are not written as if they were all.
        EXPECT_EQ(fileLines(out("run1_tmp.txt")).size(), 0u);
    }
}

TEST_F(RunProcessorTest, LinesPastTheBoundAreMalformedRows) {
    // Between two fish, a row of two MiB of commas; the reader holds none of it.
    const std::string longRow(2 * LineReader::maxLineLength, ',');
    writeFile(data("run1.obs"), "3D9.1BF0000001,OBSA,2012-04-25 08:00:00,01\n" + longRow +
                                    "\n3D9.1BF0000002,OBSA,2012-04-25 09:00:00,01\n" + longRow);
    process("run1");
    EXPECT_FALSE(processor.isCanceled()) << processor.errorText;
    EXPECT_TRUE(sink.has("Bad line: row 2", ZDOutputMaker::Warning));
    EXPECT_TRUE(sink.has("Bad line: row 4", ZDOutputMaker::Warning));
    EXPECT_EQ(lineOf(out("run1.ch"), "3D9.1BF0000002"), "3D9.1BF0000002 1 1 0 0 121");
}

TEST_F(RunProcessorTest, AByteOrderMarkIsNoPartOfTheFirstRow) {
    const std::string mark = "\xEF\xBB\xBF";
    writeFile(data("run1.tag"), mark + "3D9.1BF0000001,2012-04-20 10:00:00,REL1,1,1,H,120\n");
    writeFile(data("run1.obs"), mark + "3D9.1BF0000001,OBSA,2012-04-25 08:00:00,01\n");
    writeFile(data("run1.rcp"), "");
    writeFile(data("run1.mrt"), "");
    process("run1");
    EXPECT_EQ(lineOf(out("run1.ch"), "3D9.1BF0000001"), "3D9.1BF0000001 1 1 0 0 120");
    // The recapture of a fish without detections.
    writeFile(data("run1.obs"), "");
    writeFile(data("run1.rcp"), mark + "3D9.1BF0000001,2012-05-01 09:00:00,RCP1,550\n");
    process("run1");
    EXPECT_EQ(lineOf(out("run1.ch"), "3D9.1BF0000001"), "3D9.1BF0000001 1 2 0 0 120");
}

TEST_F(RunProcessorTest, AnInputFileWithoutOneReadableRowIsNamed) {
    const std::string utf16 =
        "\" has no readable rows: it begins with a UTF-16 byte-order mark; save it as text "
        "with commas instead.";
    const std::string commas = "\" has no readable rows; is it saved as text with commas?";
    struct Case {
        const char* fixture; // under tests/data
        int kind;            // the run's file it stands for
        const char* ending;  // of the message after the path; null: no message
    };
    const Case cases[] = {
        {"obs/utf16_little_endian.obs", ZandorSettings::ObsKind, utf16.c_str()},
        {"obs/semicolon_separated.obs", ZandorSettings::ObsKind, commas.c_str()},
        {"tag/utf16_big_endian.tag", ZandorSettings::TagKind, utf16.c_str()},
        {"rcp/utf16_little_endian.rcp", ZandorSettings::RecapKind, utf16.c_str()},
        {"rcp/utf16_little_endian.rcp", ZandorSettings::MortKind, utf16.c_str()},
        {"rcp/semicolon_separated.rcp", ZandorSettings::RecapKind, commas.c_str()},
        // A study without recaptures or mortalities keeps such files.
        {"rcp/empty.rcp", ZandorSettings::RecapKind, nullptr},
        {"rcp/header_only.rcp", ZandorSettings::MortKind, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        const std::string name = fs::path(c.fixture).filename().string();
        fs::copy_file(zandor_test::dataPath(c.fixture), data(name),
                      fs::copy_options::overwrite_existing);
        std::vector<std::string> run = {"run1", "run1.tag", "run1.obs", "run1.rcp", "run1.mrt"};
        run[static_cast<std::size_t>(c.kind)] = name;
        setRuns({run});
        sink.messages.clear();
        process("run1");
        EXPECT_FALSE(processor.isCanceled()) << processor.errorText;
        std::vector<std::string> named;
        for (const auto& [text, level] : sink.messages)
            if (text.find("has no readable rows") != std::string::npos)
                named.push_back(text + (level == ZDOutputMaker::Error ? "" : " (not an error)"));
        if (c.ending) {
            EXPECT_EQ(named, std::vector<std::string>{"File \"" + data(name) + c.ending});
        } else {
            EXPECT_TRUE(named.empty()) << named.front();
        }
    }
}

TEST_F(RunProcessorTest, NoOutputIsWrittenOverAnInput) {
    // The output folder is the data folder, and the interrogation file has the name of the
    // detection-date file (switched off: it would still be deleted).
    ZandorSettings& s = settings;
    s.set(ZandorSettings::OutputDir, dataDir);
    fs::rename(data("run1.obs"), data("run1.dd"));
    setRuns({{"run1", "run1.tag", "run1.dd", "run1.rcp", "run1.mrt"}});
    const std::string before = fileBytes(data("run1.dd"));
    for (bool switchedOn : {true, false}) {
        s.setBool(ZandorSettings::DdFileSwitch, switchedOn);
        RunProcessor caseProcessor(&sink);
        caseProcessor.processRun(passOf("run1"));
        EXPECT_TRUE(caseProcessor.isCanceled());
        EXPECT_EQ(caseProcessor.errorText,
                  "Output file \"" + data("run1.dd") + "\" is also an input file.");
        EXPECT_EQ(fileBytes(data("run1.dd")), before);
        EXPECT_FALSE(fs::exists(data("run1.ch")));
    }
    // Through a link the file is the same.
    s.set(ZandorSettings::OutputDir, outDir);
    fs::create_symlink(data("run1.tag"), out("run1.err"));
    setRuns({{"run1", "run1.tag", "run1.dd", "run1.rcp", "run1.mrt"}});
    RunProcessor linked(&sink);
    EXPECT_EQ(linked.outputOverInput(passOf("run1")), out("run1.err"));
    // Told the job's runs first, as the worker does, it finds the pass's inputs among them.
    RunProcessor told(&sink);
    const PassSettings pass = passOf("run1");
    told.setJobRuns(pass.dataDir, pass.runs);
    EXPECT_EQ(told.outputOverInput(pass), out("run1.err"));
}

// The temporary names a killed run left are taken again, their files replaced; a folder of
// such a name is passed over and stays.
TEST_F(RunProcessorTest, TemporaryNamesLeftByAKilledRunAreTakenAgain) {
    writeFile(out(".zandor-1.tmp"), "left by a killed run\n");
    writeFile(out(".zandor-2.tmp"), "left by a killed run\n");
    fs::create_directory(out(".zandor-3.tmp"));
    process("run1");
    EXPECT_FALSE(processor.isCanceled()) << processor.errorText;
    for (const char* name : {"run1.ch", "run1.err", "run1.dd", "run1.tt", "run1.seq"})
        expectSameLines(name);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(outDir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".zandor-3.tmp", "run1.cfg", "run1.ch", "run1.dd",
                                               "run1.err", "run1.seq", "run1.tt"}));
    EXPECT_TRUE(fs::is_directory(out(".zandor-3.tmp")));
}

// A pass found clear when the job started is not looked at again as it starts; a pass of the
// same name that writes elsewhere still is.
TEST_F(RunProcessorTest, APassCheckedWithTheJobIsCheckedAgainWhenItsOutputsDiffer) {
    const PassSettings clear = passOf("run1");
    RunProcessor job(&sink);
    job.setJobRuns(clear.dataDir, clear.runs);
    ASSERT_EQ(job.outputOverInput(clear), "");
    settings.set(ZandorSettings::OutputDir, dataDir);
    fs::rename(data("run1.obs"), data("run1.dd"));
    setRuns({{"run1", "run1.tag", "run1.dd", "run1.rcp", "run1.mrt"}});
    const std::string before = fileBytes(data("run1.dd"));
    job.processRun(passOf("run1"));
    EXPECT_TRUE(job.isCanceled());
    EXPECT_EQ(job.errorText, "Output file \"" + data("run1.dd") + "\" is also an input file.");
    EXPECT_EQ(fileBytes(data("run1.dd")), before);
}

TEST_F(RunProcessorTest, LinksOfTheOutputsNamesAreReplacedNotFollowed) {
    struct Case {
        const char* name;
        bool targetsExist; // the links point to files elsewhere, else nowhere
        bool unsorted;     // the pass is cancelled and its files removed
        bool switchesOff;  // the outputs that can be are off: their old entries only go
    };
    const Case cases[] = {{"dangling links", false, false, false},
                          {"links to files elsewhere", true, false, false},
                          {"dangling links, cancelled pass", false, true, false},
                          {"dangling links, outputs off", false, false, true}};
    const std::string goodObs = fileBytes(data("run1.obs"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string elsewhere = outDir + "-elsewhere-" + std::to_string(&c - cases);
        fs::create_directories(elsewhere);
        for (const char* name : allOutputs) {
            const std::string target = elsewhere + "/" + name;
            if (c.targetsExist)
                writeFile(target, "kept\n");
            fs::remove(out(name));
            fs::create_symlink(target, out(name));
        }
        writeFile(data("run1.obs"), c.unsorted ? "3D9.1BF0000002,OBSA,2012-04-25 08:00:00,01\n"
                                                 "3D9.1BF0000001,OBSA,2012-04-25 08:00:00,01\n"
                                               : goodObs);
        ZandorSettings& s = settings;
        for (int key : {ZandorSettings::DravoFileSwitch, ZandorSettings::ErrorsFileSwitch,
                        ZandorSettings::DdFileSwitch, ZandorSettings::TtFileSwitch,
                        ZandorSettings::SequenceFileSwitch})
            s.setBool(key, !c.switchesOff);

        RunProcessor caseProcessor(&sink);
        caseProcessor.processRun(passOf("run1"));
        EXPECT_EQ(caseProcessor.isCanceled(), c.unsorted) << caseProcessor.errorText;

        // Outside the output folder nothing was made or changed.
        std::vector<std::string> outside;
        for (const auto& entry : fs::directory_iterator(elsewhere))
            outside.push_back(entry.path().filename().string() +
                              (fileBytes(entry.path().string()) == "kept\n" ? "" : " written"));
        std::sort(outside.begin(), outside.end());
        std::vector<std::string> expected;
        if (c.targetsExist) {
            for (const char* name : allOutputs)
                expected.push_back(name);
        }
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(outside, expected);
        // What is left of a finished pass is its own files, no link; a cancelled one leaves
        // the links as they were.
        for (const char* name : allOutputs) {
            const fs::file_status status = fs::symlink_status(out(name));
            if (c.unsorted)
                EXPECT_EQ(fs::read_symlink(out(name)), elsewhere + "/" + name) << name;
            else
                EXPECT_TRUE(!fs::exists(status) || fs::is_regular_file(status)) << name;
        }
        if (!c.unsorted) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out("run1.cfg"))));
        }
    }
}

TEST_F(RunProcessorTest, RunInfoNamesRoundTripAndAnEarlierRunInfoStaysUntilThePassEnds) {
    const std::string name = "a&b<c> \"d\"";
    setRuns({{name, "run1.tag", "run1.obs", "run1.rcp", "run1.mrt"}});
    writeFile(out(name + ".cfg"), "earlier\n");
    std::string seen;
    sink.onLabel = [&](const std::string& label) {
        if (label.rfind("Processing obs data", 0) == 0)
            seen = fileBytes(out(name + ".cfg"));
    };
    process(name);
    EXPECT_FALSE(processor.isCanceled()) << processor.errorText;
    // It describes the earlier files, which stay as well while the pass runs.
    EXPECT_EQ(seen, "earlier\n");
    RunInfoDocument document;
    ASSERT_TRUE(document.parse(fileBytes(out(name + ".cfg"))));
    EXPECT_EQ(document.runNames(), std::vector<std::string>{name});
    ASSERT_EQ(document.runs().size(), 1u);
    EXPECT_EQ(document.runs()[0].name, name);
    EXPECT_EQ(document.runs()[0].obsFile, "run1.obs");
}

TEST_F(RunProcessorTest, AnOutputNameTooLongForTheFileSystemIsNamed) {
    // "<name>.ch" fits in 255 bytes, "<name>_tmp.txt" does not.
    const std::string name(250, 'r');
    setRuns({{name, "run1.tag", "run1.obs", "run1.rcp", "run1.mrt"}});
    process(name);
    EXPECT_TRUE(processor.isCanceled());
    EXPECT_NE(processor.errorText.find(out(name + "_tmp.txt")), std::string::npos)
        << processor.errorText;
}

TEST_F(RunProcessorTest, AFilteredFishStaysOutWhateverTagCheckSays) {
    // Tag 1 is detected, and its tagging row has another rearing type.
    writeFile(data("run1.tag"), "3D9.1BF0000001,2012-04-20 10:00:00,REL1,1,1,W,120\n"
                                "3D9.1BF0000002,2012-04-20 10:00:00,REL1,1,1,H,121\n");
    ZandorSettings& s = settings;
    s.set(ZandorSettings::RearType, "H");
    for (bool tagCheck : {false, true}) {
        s.setBool(ZandorSettings::TagCheck, tagCheck);
        process("run1");
        EXPECT_EQ(lineOf(out("run1.ch"), "3D9.1BF0000001"), "") << tagCheck;
        EXPECT_EQ(lineOf(out("run1.dd"), "3D9.1BF0000001"), "") << tagCheck;
        EXPECT_NE(lineOf(out("run1.ch"), "3D9.1BF0000002"), "") << tagCheck;
        int rows = 0;
        for (const std::string& line : fileLines(out("run1.err")))
            rows += line.rfind("3D9.1BF0000001 ", 0) == 0;
        EXPECT_EQ(rows, 1) << tagCheck;
        EXPECT_EQ(errorFlags(out("run1.err"), "3D9.1BF0000001"),
                  (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}))
            << tagCheck;
        // The rows of the filtered fish still count for the order of the tag ids.
        EXPECT_FALSE(processor.isCanceled());
    }
}

} // namespace
