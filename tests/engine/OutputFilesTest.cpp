/*
 * Tests the detection-date (.dd), travel-time (.tt) and sequence (.seq) files a pass writes, and
 * the shared behaviour of ZDFileOutput. Each test points an output at a target from the pass
 * settings with setTarget. It then calls open with a run name, writes a header and fish or stage
 * lines, closes, and reads the lines back from disk. The fixture gives every test a fresh folder
 * and a two-site juvenile list that fixes the column order of every header. Other tests show that
 * a switched-off output deletes the file of its new name and writes nothing, and that a reopen
 * under a new name leaves the earlier file alone. They also show that an open or write failure
 * reaches the RecordingSink as one Error message.
 */
#include "config/EventType.h"
#include "config/Site.h"
#include "config/Stage.h"
#include "engine/FishHistory.h"
#include "engine/HistorySiteList.h"
#include "engine/ZDDdOutput.h"
#include "engine/ZDFileOutput.h"
#include "engine/ZDOutputMaker.h"
#include "engine/ZDSeqOutput.h"
#include "engine/ZDTtOutput.h"

#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {
using zandor_test::fileExists;
using zandor_test::fileLines;
using zandor_test::RecordingSink;

class OutputFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = zandor_test::makeTestFolder("output-files-");
        pass = zandor_test::defaultPass(folder);
        // Travel times and sequences are off at the defaults (see PassSettingsTest), so all three
        // are switched on here for the tests that expect files.
        pass.detectionDates.enabled = true;
        pass.travelTimes.enabled = true;
        pass.sequences.enabled = true;

        // Two juvenile sites, a upstream of b.
        a.setRiverKm("300", "");
        b.setRiverKm("200", "");
        // The order of this list is the column order of every header, and each site takes two
        // columns, giving "a a b b".
        list.sites = {&a, &b};
        list.numJuvenile = 2;
    }

    std::string folder;
    PassSettings pass;
    Site a{"a", 0, false};
    Site b{"b", 1, false};
    HistorySiteList list;
};
} // namespace

TEST_F(OutputFilesTest, DetectionDateAndTravelTimeFiles) {
    FishHistory seenAtB;
    seenAtB.setTagId("3D9.1BF0000001");
    // A Julian day; it fills the "rel" column and is the start the travel times are measured from.
    seenAtB.releaseDate = 2455000.5;
    seenAtB.addDetection(&b, Stage::Juvenile, EventType::R, 2455002.0, 2455002.0, 1);

    FishHistory noRelease;
    noRelease.setTagId("3D9.1BF0000002");
    // No release date is set, so the "rel" column of this fish is 0.000000 and its travel-time
    // columns at a are -999.000000.
    noRelease.addDetection(&a, Stage::Juvenile, EventType::R, 2455001.25, 2455001.5, 2);

    FishHistory noEvents;
    noEvents.setTagId("3D9.1BF0000003");
    // A released fish with no events writes no line in either file, so three fish give only two
    // data lines.
    noEvents.releaseDate = 2455000.5;

    ZDDdOutput dd;
    ZDTtOutput tt;
    dd.setTarget(pass.detectionDates);
    tt.setTarget(pass.travelTimes);
    // The path is the target's folder, then the run name, then the target's ending.
    EXPECT_EQ(dd.fileName("R1"), folder + "/R1.dd");
    EXPECT_EQ(tt.fileName("R1"), folder + "/R1.tt");
    for (ZDSequenceOutput* output :
         {static_cast<ZDSequenceOutput*>(&dd), static_cast<ZDSequenceOutput*>(&tt)}) {
        // Both outputs run through the same ZDSequenceOutput calls: open, then header, then the
        // fish, then close.
        ASSERT_TRUE(output->open("R1"));
        output->writeHeader(list);
        for (const FishHistory* fish : {&seenAtB, &noRelease, &noEvents})
            output->writeFish(*fish, list);
        EXPECT_TRUE(output->close());
    }

    EXPECT_EQ(fileLines(folder + "/R1.dd"),
              (std::vector<std::string>{
                  "pitcode rel a a b b",
                  "3D9.1BF0000001 2455000.500000 0.000000 0.000000 2455002.000000 "
                  "2455002.000000",
                  "3D9.1BF0000002 0.000000 2455001.250000 2455001.500000 0.000000 0.000000",
              }));
    // Travel time is the detection time minus the release: 2455002.0 - 2455000.5 = 1.5 days for
    // both b columns; a column with no detection stays 0.
    EXPECT_EQ(fileLines(folder + "/R1.tt"),
              (std::vector<std::string>{
                  "pitcode a a b b",
                  "3D9.1BF0000001 0.000000 0.000000 1.500000 1.500000",
                  "3D9.1BF0000002 -999.000000 -999.000000 0.000000 0.000000",
              }));
}

TEST_F(OutputFilesTest, SequenceFileTracesTheStagesOfFishWithEvents) {
    ZDSeqOutput seq;
    seq.setTarget(pass.sequences);
    EXPECT_EQ(seq.fileName("R1"), folder + "/R1.seq");
    ASSERT_TRUE(seq.open("R1"));

    // Moves upstream as a juvenile: out of sequence.
    FishHistory fish;
    fish.setTagId("3D9.1BF0000001");
    // Site b (km 200) is detected first and a (km 300) second, so the fish moves upstream.
    fish.addDetection(&b, Stage::Juvenile, EventType::R, 2455002.0, 2455002.0, 1);
    fish.addDetection(&a, Stage::Juvenile, EventType::S, 2455003.0, 2455003.0, 1);
    // At each of "r", "s" and "c" the line lists the detections as site.stage.event in the order
    // they were added.
    for (char stage : {'r', 's', 'c'})
        seq.writeStage(fish, stage);
    // What building the columns leaves: one event per column.
    fish.events = {HistoryEvent(&a, Stage::Juvenile, EventType::N, 0, 0, 0),
                   HistoryEvent(&b, Stage::Juvenile, EventType::R, 2455002.0, 2455002.0, 1)};
    // The "m" stage writes the column events as they stand, N included, and this line is expected
    // with 0 after the stage letter.
    seq.writeStage(fish, 'm');

    // No detection and no removal: no line at any stage, the columns of "m" included.
    FishHistory quiet;
    quiet.setTagId("3D9.1BF0000002");
    // A fish with neither a detection nor a removal gets no line at any stage, including "t".
    for (char stage : {'r', 's', 'c', 't'})
        seq.writeStage(quiet, stage);
    quiet.events = {HistoryEvent(&a, Stage::Juvenile, EventType::N, 0, 0, 0),
                    HistoryEvent(&b, Stage::Juvenile, EventType::N, 0, 0, 0)};
    seq.writeStage(quiet, 'm');
    EXPECT_TRUE(seq.close());

    EXPECT_EQ(fileLines(folder + "/R1.seq"), (std::vector<std::string>{
                                                 "r 1 3D9.1BF0000001 b.J.R a.J.S",
                                                 "s 1 3D9.1BF0000001 b.J.R a.J.S",
                                                 "c 1 3D9.1BF0000001 b.J.R a.J.S",
                                                 "m 0 3D9.1BF0000001 a.J.N b.J.R",
                                             }));
}

TEST_F(OutputFilesTest, SwitchedOffOutputsRemoveOldFilesAndWriteNothing) {
    pass.detectionDates.enabled = false;
    pass.travelTimes.enabled = false;
    pass.sequences.enabled = false;
    // Stale files of the same run name are planted so the test can see open delete them even
    // though the output is off.
    for (const char* suffix : {".dd", ".tt", ".seq"})
        std::ofstream(folder + "/R1" + suffix) << "old\n";
    std::ofstream(folder + "/R2.dd") << "another run\n";

    FishHistory fish;
    fish.setTagId("3D9.1BF0000001");
    fish.addDetection(&b, Stage::Juvenile, EventType::R, 2455002.0, 2455002.0, 1);

    ZDDdOutput dd;
    ZDTtOutput tt;
    ZDSeqOutput seq;
    dd.setTarget(pass.detectionDates);
    tt.setTarget(pass.travelTimes);
    seq.setTarget(pass.sequences);
    for (ZDSequenceOutput* output :
         {static_cast<ZDSequenceOutput*>(&dd), static_cast<ZDSequenceOutput*>(&tt)}) {
        // A switched-off open still reports success, but the output stays closed, so the writes
        // that follow go nowhere.
        EXPECT_TRUE(output->open("R1"));
        output->writeHeader(list);
        output->writeFish(fish, list);
        EXPECT_FALSE(output->isOpen());
    }
    EXPECT_TRUE(seq.open("R1"));
    seq.writeStage(fish, 'r');
    for (ZDFileOutput* output : {static_cast<ZDFileOutput*>(&dd), static_cast<ZDFileOutput*>(&tt),
                                 static_cast<ZDFileOutput*>(&seq)}) {
        // Closing an output that never opened a file is not a failure.
        EXPECT_TRUE(output->close());
        EXPECT_FALSE(output->failed());
    }
    for (const char* suffix : {".dd", ".tt", ".seq"})
        EXPECT_FALSE(fileExists(folder + "/R1" + suffix)) << suffix;
    // R2.dd belongs to another run name and must survive.
    EXPECT_TRUE(fileExists(folder + "/R2.dd")); // only the file of the new name goes
}

TEST_F(OutputFilesTest, ReopeningRemovesTheFileOfTheNewNameOnly) {
    ZDDdOutput dd;
    dd.setTarget(pass.detectionDates);
    ASSERT_TRUE(dd.open("R1"));
    dd.writeHeader(list);
    std::ofstream(folder + "/R2.dd") << "old\n";
    // Opening under a new name closes R1 with its header intact and truncates the old R2.dd before
    // writing.
    ASSERT_TRUE(dd.open("R2")); // closes R1 unchanged, replaces R2
    dd.writeHeader(list);
    EXPECT_TRUE(dd.close());
    EXPECT_EQ(fileLines(folder + "/R1.dd"), std::vector<std::string>{"pitcode rel a a b b"});
    EXPECT_EQ(fileLines(folder + "/R2.dd"), std::vector<std::string>{"pitcode rel a a b b"});

    // closeAndRemove deletes only the file currently open, here R2.dd.
    dd.closeAndRemove();
    EXPECT_FALSE(fileExists(folder + "/R2.dd"));
    EXPECT_TRUE(fileExists(folder + "/R1.dd"));
}

TEST_F(OutputFilesTest, AnOutputThatCannotBeCreatedIsReported) {
    // A folder in the place of the file: not even root can open it for writing.
    QDir().mkpath(QFile::decodeName((folder + "/R1.tt").c_str()));
    // The sink records each message with its level, so the test can count them.
    RecordingSink sink;
    ZDTtOutput tt(&sink);
    tt.setTarget(pass.travelTimes);
    // Open fails, reports one Error with the full path, and keeps the same text for errorText().
    EXPECT_FALSE(tt.open("R1"));
    EXPECT_FALSE(tt.isOpen());
    const std::string text = "Unable to open output file \"" + folder + "/R1.tt\".";
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].first, text);
    EXPECT_EQ(sink.messages[0].second, ZDOutputMaker::Error);
    EXPECT_EQ(tt.errorText(), text);

    FishHistory fish;
    fish.setTagId("3D9.1BF0000001");
    fish.addDetection(&b, Stage::Juvenile, EventType::R, 2455002.0, 2455002.0, 1);
    // After a failed open the writes and the close are ignored, failed() stays set, and the folder
    // at the file's path is left in place.
    tt.writeHeader(list);
    tt.writeFish(fish, list);
    tt.close();
    EXPECT_TRUE(tt.failed());
    EXPECT_TRUE(QFileInfo(QFile::decodeName((folder + "/R1.tt").c_str())).isDir());

    // The next run's file opens again.
    EXPECT_TRUE(tt.open("R2"));
    EXPECT_FALSE(tt.failed());
    EXPECT_EQ(sink.messages.size(), 1u);
}

namespace {
// An output in a folder, named by its base name alone.
class PathOutput : public ZDFileOutput {
public:
    // The ending is empty, so the name given to open is the whole file name; the third field
    // switches the target on.
    PathOutput(RecordingSink* sink, const std::string& folder) : ZDFileOutput(sink) {
        setTarget(OutputTarget{folder, "", true});
    }
    // Writes through the protected stream of ZDFileOutput.
    void writeSomething() { out << "row\n"; }
};
} // namespace

TEST_F(OutputFilesTest, DataThatDoesNotReachTheFileIsReportedOnClose) {
    RecordingSink sink;
    const std::string path = folder + "/R1.seq";
    PathOutput output(&sink, folder);
    ASSERT_TRUE(output.open("R1.seq"));
    // The row is written before the limit is set, so the write error is expected to surface only
    // when close() flushes it.
    output.writeSomething();
    {
        // A full disk: not one byte more fits.
        zandor_test::FileSizeLimit full(0);
        // Under a zero size limit the close fails and reports the path once as an Error.
        EXPECT_FALSE(output.close());
    }
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].first, "Unable to write output file \"" + path + "\".");
    EXPECT_EQ(sink.messages[0].second, ZDOutputMaker::Error);
}

TEST_F(OutputFilesTest, ADeviceOfTheOutputsNameIsNeitherWrittenNorRemoved) {
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    RecordingSink sink;
    // The folder is /dev, so open("full") names the device itself.
    PathOutput output(&sink, "/dev");
    // The device is refused at open, and closeAndRemove afterwards must not delete it.
    EXPECT_FALSE(output.open("full"));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].first, "Unable to open output file \"/dev/full\".");
    output.closeAndRemove();
    EXPECT_TRUE(QFileInfo::exists("/dev/full"));
}
