// The data conversion thread on small older-layout files: each mode, the release dates,
// the failures and cancelling, with the events it posts.
#include "engine/DataConverterCT.h"
#include "EngineTestSupport.h"
#include "common/TestSupport.h"
#include "config/DateTime.h"
#include "engine/ComputationEvent.h"
#include "engine/ZDRel.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using zandor_test::RecordingReceiver;

namespace {
// Rows the converter must write from old_layout.obs; every case that runs the observation step to
// its end compares the target to these line for line.
const std::vector<std::string> convertedObs = {
    "3D9.1BF3C1D2E4,BON,05/01/2012 13:45:10,01",
    "3D9.1BF3C1D2E5,MCN,05/02/2012 08:00:00,02 03",
};
// The later R1 row wins; R2 is not a key but the second tag id is; the third has neither.
// The lengths of the older rows are the covariates of the converted ones.
const std::vector<std::string> convertedTags = {
    "3D9.1BF3C1D2E4,04/02/2012 09:30:00,,1,A,H,142",
    "3D9.1BF3C1D2E5,04/05/2012 12:00:00,,1,A,W,150",
    "3D9.1BF3C1D2E6,01/01/1970 00:00:00,,3,A,H,120",
};

// Each test gets a fresh folder of copied inputs and one converter that posts to one receiver. The
// receiver is declared before the converter, so it is built first, is the one the converter is
// given, and is destroyed after it.
class DataConverterCTTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = QString::fromStdString(zandor_test::makeTestFolder("convert"));
        // Clears what an earlier run left, because QFile::copy does not overwrite an existing file
        // and because the file count checked after the failure cases must start from these copies
        // alone.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        // Five inputs; with mem.obs, new.obs and new.tag they make the eight files counted at the
        // end of FailuresPostAnErrorAndKeepEveryTarget.
        for (const char* name : {"old_layout.obs", "old_layout.tag", "old_layout.rel",
                                 "bad_rows_only.rel", "no_valid_rows.obs"})
            QFile::copy(QString::fromStdString(zandor_test::dataPath("convert/")) + name,
                        path(name));
    }

    // Joins without normalising, so names like no/such/new.obs or sub/../old_layout.obs reach the
    // converter as written.
    QString path(const QString& name) const { return folder + "/" + name; }
    std::vector<std::string> lines(const QString& name) const {
        // The tests rely on a file that does not exist reading as no lines.
        return zandor_test::fileLines(zandor_test::encodedPath(path(name)));
    }

    // Runs one conversion to its end and delivers its events.
    void run(int mode, const QString& obs = "old_layout.obs", const QString& tag = "old_layout.tag",
             const QString& rel = "old_layout.rel", const QString& obsOut = "new.obs",
             const QString& tagOut = "new.tag") {
        // A null release name stays null to mean no release file; path() would turn it into the
        // folder itself.
        converter.setFiles(path(obs), path(tag), rel.isNull() ? QString() : path(rel), path(obsOut),
                           path(tagOut));
        converter.mode = mode;
        // Reset to Ok because an earlier run may have ended Canceled, and a Canceled status at the
        // start stops the run before its first line, as CancelLeavesTheTargetsAsTheyWere shows.
        converter.setStatus(ComputationThread::StatusOk);
        converter.startComputation();
        // Waits for the thread before delivering, so the receiver records every event the run
        // posted, in order.
        converter.wait();
        receiver.deliver();
    }
    std::string quoted(const QString& name) const {
        // The path in double quotes followed by three dots, as the converter's messages show it.
        return "\"" + path(name).toStdString() + "\"...";
    }

    QString folder;
    RecordingReceiver receiver;
    DataConverterCT converter{&receiver, QStringLiteral("DataConverter")};
};
} // namespace

TEST_F(DataConverterCTTest, EachModeWritesItsTargets) {
    struct Case {
        int mode;
        std::vector<std::string> outline;
        bool obsWritten, tagWritten;
    };
    const std::string processing = "Message:Processing tag file " + quoted("old_layout.tag");
    // Only the tag step posts the processing message; ConvertNone and an unknown mode such as 7
    // write nothing and end Canceled.
    const Case cases[] = {
        {DataConverterCT::ConvertObservations,
         {"Message:Converting observation data...", "Finished"},
         true,
         false},
        {DataConverterCT::ConvertTags,
         {"Message:Converting tagging data...", processing, "Finished"},
         false,
         true},
        {DataConverterCT::ConvertBoth,
         {"Message:Converting observation data...", "Message:Converting tagging data...",
          processing, "Finished"},
         true,
         true},
        {DataConverterCT::ConvertNone, {"Canceled"}, false, false},
        {7, {"Canceled"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Converter, receiver and targets are shared by all cases, so each case starts without
        // targets or events; otherwise a file from an earlier mode would pass for this one's
        // output.
        QFile::remove(path("new.obs"));
        QFile::remove(path("new.tag"));
        receiver.events.clear();
        run(c.mode);
        EXPECT_EQ(receiver.outline(), c.outline);
        EXPECT_EQ(lines("new.obs"), c.obsWritten ? convertedObs : std::vector<std::string>{});
        EXPECT_EQ(lines("new.tag"), c.tagWritten ? convertedTags : std::vector<std::string>{});
        // Exactly one closing event per run, whatever the mode.
        EXPECT_EQ(receiver.count(ComputationEvent::Finished) +
                      receiver.count(ComputationEvent::Canceled),
                  1);
        // The status follows that closing event: Ok after Finished, Canceled otherwise.
        EXPECT_EQ(converter.status(), c.outline.back() == "Finished"
                                          ? ComputationThread::StatusOk
                                          : ComputationThread::StatusCanceled);
    }
    // The progress closes on the bytes of every input the last mode read.
    run(DataConverterCT::ConvertBoth);
    // Sum of the three input sizes in bytes; the last progress value must equal it.
    const qint64 total = QFile(path("old_layout.obs")).size() +
                         QFile(path("old_layout.tag")).size() +
                         QFile(path("old_layout.rel")).size();
    EXPECT_EQ(converter.totalInputSize(), total);
    ASSERT_FALSE(receiver.events.empty());
    // Starts at -1 so a run with no progress event fails the check below.
    int lastProgress = -1;
    for (const auto& e : receiver.events)
        if (e.type == ComputationEvent::Progress)
            lastProgress = e.value;
    EXPECT_EQ(lastProgress, total);
}

TEST_F(DataConverterCTTest, ReleaseFileOfBadRowsOnlyStillConvertsTheTags) {
    // A release file with no usable rows posts an error but the run goes on: each tag row is
    // written with the 01/01/1970 00:00:00 release time.
    run(DataConverterCT::ConvertTags, "old_layout.obs", "old_layout.tag", "bad_rows_only.rel");
    EXPECT_EQ(receiver.outline(),
              (std::vector<std::string>{"Message:Converting tagging data...",
                                        "Error:Release file: no valid version 3 rows found.",
                                        "Message:Processing tag file " + quoted("old_layout.tag"),
                                        "Finished"}));
    ASSERT_EQ(lines("new.tag").size(), 3u);
    for (const std::string& line : lines("new.tag"))
        EXPECT_NE(line.find(",01/01/1970 00:00:00,"), std::string::npos) << line;
    // No release file at all: the same rows, no release message.
    receiver.events.clear();
    // A null release path skips the release step, so the first event expected is the processing
    // message.
    run(DataConverterCT::ConvertTags, "old_layout.obs", "old_layout.tag", QString());
    ASSERT_FALSE(receiver.outline().empty());
    EXPECT_EQ(receiver.outline().front(),
              "Message:Processing tag file " + quoted("old_layout.tag"));
}

TEST_F(DataConverterCTTest, FailuresPostAnErrorAndKeepEveryTarget) {
    struct Case {
        const char* name;
        int mode;
        QString obs, tag, rel, obsOut, tagOut;
        std::string error;
        bool obsConverted; // the observation target holds the converted rows
    };
    // Every case ends with its error then Canceled, and both targets keep their earlier contents,
    // except in the cases marked obsConverted, where the observation step had already finished.
    const Case cases[] = {
        {"observation source missing", DataConverterCT::ConvertObservations, "gone.obs",
         "old_layout.tag", "old_layout.rel", "new.obs", "new.tag",
         "Error. Unable to open file " + quoted("gone.obs"), false},
        {"observation target folder missing", DataConverterCT::ConvertObservations,
         "old_layout.obs", "old_layout.tag", "old_layout.rel", "no/such/new.obs", "new.tag",
         "Error. Unable to open file " + quoted("no/such/new.obs"), false},
        {"no valid observation rows", DataConverterCT::ConvertBoth, "no_valid_rows.obs",
         "old_layout.tag", "old_layout.rel", "new.obs", "new.tag",
         "Observation file: no valid version 3rows found.", false},
        {"release file missing", DataConverterCT::ConvertBoth, "old_layout.obs", "old_layout.tag",
         "gone.rel", "new.obs", "new.tag",
         "Error. Unable to open release file " + quoted("gone.rel"), true},
        {"tag source missing", DataConverterCT::ConvertBoth, "old_layout.obs", "gone.tag",
         "old_layout.rel", "new.obs", "new.tag", "Error. Unable to open file " + quoted("gone.tag"),
         true},
        {"no valid tag rows", DataConverterCT::ConvertTags, "old_layout.obs", "old_layout.rel",
         QString(), "new.obs", "new.tag", "Tag file: no valid rows found.", false},
        {"target is a source", DataConverterCT::ConvertObservations, "old_layout.obs",
         "old_layout.tag", "old_layout.rel", "sub/../old_layout.obs", "new.tag",
         "Target file is the same as a source file.", false},
        {"both targets one file", DataConverterCT::ConvertBoth, "old_layout.obs", "old_layout.tag",
         "old_layout.rel", "new.obs", "./new.obs", "Target file is the same as a source file.",
         false},
        // A folder reads as no file at all, as a FIFO does (which would never end its open).
        {"observation source a folder", DataConverterCT::ConvertObservations, "sub",
         "old_layout.tag", "old_layout.rel", "new.obs", "new.tag",
         "Error. Unable to open file " + quoted("sub"), false},
        {"release file a folder", DataConverterCT::ConvertBoth, "old_layout.obs", "old_layout.tag",
         "sub", "new.obs", "new.tag", "Error. Unable to open release file " + quoted("sub"), true},
        // A regular file whose reading fails (the process's own memory from offset 0): the
        // target is not put in place as if the rows had ended there.
        {"observation source unreadable", DataConverterCT::ConvertObservations, "mem.obs",
         "old_layout.tag", "old_layout.rel", "new.obs", "new.tag",
         "Error. Unable to read file \"" + path("mem.obs").toStdString() + "\" at line 1.", false},
    };
    // The link makes mem.obs a regular file whose read fails; the test stops here if the link
    // cannot be made.
    ASSERT_TRUE(QFile::link("/proc/self/mem", path("mem.obs")));
    // Made before the cases: it is the folder read as a source or release file, and
    // sub/../old_layout.obs reaches the source through it.
    QDir(folder).mkpath("sub");
    const std::vector<std::string> before = {"earlier contents"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten each case, since an earlier case may have put converted rows in new.obs.
        for (const char* name : {"new.obs", "new.tag"}) {
            QFile file(path(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("earlier contents\n");
        }
        // Taken before the run, so a case that targets the source shows the source unchanged.
        const std::vector<std::string> source = lines("old_layout.obs");
        receiver.events.clear();
        run(c.mode, c.obs, c.tag, c.rel, c.obsOut, c.tagOut);
        const std::vector<std::string> outline = receiver.outline();
        // At least two events, so the second-to-last is in range.
        ASSERT_GE(outline.size(), 2u);
        EXPECT_EQ(outline[outline.size() - 2], "Error:" + c.error);
        EXPECT_EQ(outline.back(), "Canceled");
        EXPECT_EQ(lines("new.obs"), c.obsConverted ? convertedObs : before);
        EXPECT_EQ(lines("new.tag"), before);
        EXPECT_EQ(lines("old_layout.obs"), source);
    }
    // No temporary file was left beside the targets.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 8);
}

// Uses the converter directly, since run() would set the status back to Ok.
TEST_F(DataConverterCTTest, CancelLeavesTheTargetsAsTheyWere) {
    QFile file(path("new.tag"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier contents\n");
    file.close();
    converter.setFiles(path("old_layout.obs"), path("old_layout.tag"), path("old_layout.rel"),
                       path("new.obs"), path("new.tag"));
    converter.mode = DataConverterCT::ConvertBoth;
    // Cancelled before the first line is read.
    converter.setStatus(ComputationThread::StatusCanceled);
    converter.startComputation();
    converter.wait();
    receiver.deliver();
    // Only the first step's opening message is posted before the cancel is seen.
    EXPECT_EQ(receiver.outline(),
              (std::vector<std::string>{"Message:Converting observation data...", "Canceled"}));
    // The observation target is never created and the existing tag target is left as it was.
    EXPECT_FALSE(QFile::exists(path("new.obs")));
    EXPECT_EQ(lines("new.tag"), std::vector<std::string>{"earlier contents"});
}

TEST(DataConverterCTScaleTest, ByteCountsPastTheIntRangeAreScaledToFit) {
    EXPECT_EQ(DataConverterCT::progressScale(0), 1);
    EXPECT_EQ(DataConverterCT::progressScale(1000000), 1);
    // INT_MAX itself already needs a divisor above 1, and a scale passes if it fits the total into
    // the int range while keeping at least a quarter of it: for INT_MAX, 2147483647 / 4 =
    // 536870911 still passes, while / 5 falls below.
    for (qint64 total : {qint64(INT_MAX), qint64(5) << 30, qint64(1) << 40}) {
        SCOPED_TRACE(total);
        const qint64 scale = DataConverterCT::progressScale(total);
        EXPECT_GT(scale, 1);
        EXPECT_LE(total / scale, INT_MAX);
        EXPECT_GE(total / scale, INT_MAX / 4); // still a fine-grained bar
    }
}

// A row is used when readLine accepts it and it is not the header: a key, which may be empty, a
// valid date in slash or dash form, and a time; extra columns are ignored and an impossible date
// such as 04/31 is rejected.
TEST(ZDRelTest, RowsWithTheMarkerOrTooFewColumnsAreRejected) {
    struct Case {
        const char* line;
        bool used;
        const char* key;
    };
    const Case cases[] = {
        {"R1,04/02/2012,09:30:00", true, "R1"},
        {",04/02/2012,09:30:00", true, ""},
        {"XX,04/02/2012,09:30:00", false, ""},
        {"R1,XX,09:30:00", false, ""},
        {"R1,04/02/2012,XX", false, ""},
        {"R1,04/02/2012", false, ""},
        {"R1,04/02/2012,09:30:00,extra", true, "R1"},
        {"R1,2012-04-02,09:30:00", true, "R1"},
        {"Release Key,Release Date,Release Time", false, ""},
        {"R1,,09:30:00", false, ""},
        {"R1,04/31/2012,09:30:00", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ZDRel row;
        // Covers both ways a header can be refused: readLine returning false, or accepting it with
        // isHeader set.
        EXPECT_EQ(row.readLine(c.line) && !row.isHeader, c.used);
        if (c.used) {
            EXPECT_EQ(row.key(), c.key);
            // Release times count days, so 09:30 adds 9.5 / 24 of a day to the date's value.
            EXPECT_DOUBLE_EQ(row.releaseTime, DateTime(2012, 4, 2).value() + 9.5 / 24);
        }
    }
}
