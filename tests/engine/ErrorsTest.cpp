/*
 * Checks the error records and their file output. ErrorFlags is a fixed-size set of flags whose
 * text form is space-separated 0 and 1 digits; reading that form stops at the first value that is
 * not 0 or 1. ZDErrors is a tag id followed by fourteen flags, and it refuses header and malformed
 * lines. Each flag index has its own message text. ZDErrorsOutput writes a keyed header and one
 * row per record to <folder>/<run>.err; the fixture takes its target from the default pass over a
 * scratch folder. The tests call setTarget, open, writeHeader, writeErrors and close in that
 * order.
 */
#include "engine/ErrorFlags.h"
#include "engine/ZDErrors.h"
#include "engine/ZDErrorsOutput.h"

#include "EngineTestSupport.h"
#include "common/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Prints through operator<<, so a ZDErrors passed here prints its tag id before the flags, as the
// expected strings show.
std::string flagsText(const ErrorFlags& flags) {
    std::ostringstream out;
    out << flags;
    return out.str();
}

using zandor_test::fileExists;
using zandor_test::fileLines;
} // namespace

TEST(ErrorFlagsTest, SetTestNoneAndClear) {
    // Four flags, at indexes 0 to 3.
    ErrorFlags flags(4);
    EXPECT_TRUE(flags.none());
    flags.set(2);
    flags.set(4);  // outside the range: ignored
    flags.set(-1); // likewise
    EXPECT_FALSE(flags.none());
    EXPECT_TRUE(flags.test(2));
    EXPECT_FALSE(flags.test(1));
    EXPECT_FALSE(flags.test(4));
    // One digit per flag in index order, so flag 2 is the third digit.
    EXPECT_EQ(flagsText(flags), "0 0 1 0");
    flags.clearAll();
    EXPECT_TRUE(flags.none());
}

TEST(ErrorFlagsTest, WriteReadRoundTrip) {
    ErrorFlags written(14);
    for (int i : {0, 5, 6, 13})
        written.set(i);
    std::istringstream in(flagsText(written));
    ErrorFlags read(14);
    // Flag 1 is set beforehand so the round trip also shows that reading clears a flag written as
    // 0.
    read.set(1); // overwritten by the 0 read for it
    in >> read;
    EXPECT_EQ(flagsText(read), flagsText(written));
}

TEST(ErrorFlagsTest, ReadStopsAtEndOfInputOrAnOddValue) {
    struct Case {
        const char* text;
        const char* flags; // starting from flags 1 and 4 set
    };
    const Case cases[] = {
        {"1 0 1", "1 0 1 0 1"},     // flags not reached keep their state
        {"0 1 7 1 0", "0 1 0 0 1"}, // 7 ends the reading
        {"1 x 1", "1 1 0 0 1"},     // text that is no number ends it too
        {"", "0 1 0 0 1"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh set with flags 1 and 4 on ("0 1 0 0 1"), so empty input
        // must leave exactly that.
        ErrorFlags flags(5);
        flags.set(1);
        flags.set(4);
        std::istringstream in(c.text);
        flags.read(in);
        EXPECT_EQ(flagsText(flags), c.flags) << c.text;
    }
}

TEST(ZDErrorsTest, WritesTagIdAndFourteenFlags) {
    // A default record is valid and holds fourteen flags.
    ZDErrors record;
    EXPECT_TRUE(record.valid);
    EXPECT_EQ(record.count(), 14);
    record.reset("3D9.1BF1234567");
    record.set(ZDErrors::OutOfSequence);
    record.set(ZDErrors::ZeroOrNullCovariate);
    // OutOfSequence is the sixth flag and ZeroOrNullCovariate the fourteenth. With the tag id as
    // field 1, they match header fields 7 and 15.
    EXPECT_EQ(flagsText(record), "3D9.1BF1234567 0 0 0 0 0 1 0 0 0 0 0 0 0 1");

    // reset clears every flag as well as replacing the tag id.
    record.reset("3D9.1BF7654321");
    EXPECT_TRUE(record.none());
    EXPECT_EQ(record.tagId, "3D9.1BF7654321");
}

TEST(ZDErrorsTest, ReadsRowsAndRefusesHeaderLines) {
    ZDErrors record;
    std::istringstream row("3D9.1BF1234567 0 0 0 0 0 1 0 0 0 0 0 0 0 1");
    EXPECT_TRUE(record.read(row));
    EXPECT_TRUE(record.valid);
    EXPECT_EQ(record.tagId, "3D9.1BF1234567");
    EXPECT_EQ(flagsText(record), "3D9.1BF1234567 0 0 0 0 0 1 0 0 0 0 0 0 0 1");

    ZDErrors partial;
    std::istringstream shortRow("3D9.1BF1234567 1 0 1");
    EXPECT_TRUE(partial.read(shortRow));
    // Flags that the row leaves out read as 0.
    EXPECT_EQ(flagsText(partial), "3D9.1BF1234567 1 0 1 0 0 0 0 0 0 0 0 0 0 0");

    // Comment lines, an empty line and a row with a lowercase tag id are all refused.
    for (const char* text : {"#", "#\t 2: Fish removed as minijack", "", "3d9.1bf12 1 1"}) {
        ZDErrors header;
        header.set(3);
        std::istringstream in(text);
        EXPECT_FALSE(header.read(in)) << text;
        EXPECT_FALSE(header.valid) << text;
        // A refused read leaves the flags as they were.
        EXPECT_TRUE(header.test(3)) << text; // no flag read
    }
}

TEST(ZDErrorsTest, ARecordReadAgainKeepsNothingOfTheLineBefore) {
    // One record for every line of a file: an empty line is no record, not the fish before.
    ZDErrors record;
    std::istringstream row("3D9.1BF1234567 0 0 0 0 0 1 0 0 0 0 0 0 0 1");
    ASSERT_TRUE(record.read(row));
    for (const char* text : {"", "   "}) {
        std::istringstream in(text);
        EXPECT_FALSE(record.read(in)) << "[" << text << "]";
        // A failed read also clears the tag id of the earlier row, so a blank line gives an
        // invalid record rather than a copy of the previous fish.
        EXPECT_EQ(record.tagId, "");
        EXPECT_FALSE(record.valid);
    }
}

TEST(ZDErrorsTest, Messages) {
    EXPECT_STREQ(errorMessage(ZDErrors::JuvenileAfterMigrationYear),
                 "Observation on known juvenile detector after migration year");
    // The double space is expected as the program writes it; the same text appears in the file
    // header below.
    EXPECT_STREQ(errorMessage(ZDErrors::OutOfSequence), "Observations  out of sequence");
    EXPECT_STREQ(errorMessage(ZDErrors::ZeroOrNullCovariate),
                 "Individual covariate has zero or null value");
    // Indexes outside 0 to 13 give "Unknown".
    EXPECT_STREQ(errorMessage(14), "Unknown");
    EXPECT_STREQ(errorMessage(-1), "Unknown");
    EXPECT_STREQ(errorFlagName(ZDErrors::WrongRearType), "Wrong rearing type");
}

class ErrorsOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scratch folder is made before each test. The pass keeps its data folder at the
        // default, since only the output folder matters here.
        folder = zandor_test::scratchPath("errors-output");
        QDir().mkpath(QFile::decodeName(folder.c_str()));
        target = zandor_test::defaultPass(folder).errors;
    }

    std::string folder;
    OutputTarget target; // of a pass with the errors file on
};

TEST_F(ErrorsOutputTest, WritesHeaderAndRows) {
    ZDErrorsOutput output;
    output.setTarget(target);
    // The file name is the output folder, then the run name, then ".err".
    EXPECT_EQ(output.fileName("R1"), folder + "/R1.err");
    ASSERT_TRUE(output.open("R1"));
    output.writeHeader();
    ZDErrors record;
    record.reset("3D9.1BF1234567");
    record.set(ZDErrors::OutOfSequence);
    output.writeErrors(record);
    EXPECT_TRUE(output.close());

    // The file holds "#" lines around a key of fifteen fields (the tag id, then the fourteen flag
    // messages in index order), then a blank line, then one row per record.
    const std::vector<std::string> expected = {
        "#",
        "# Fields Key:",
        "#\t 1: PIT-tag id",
        "#\t 2: Observation on known juvenile detector after migration year",
        "#\t 3: Fish removed as minijack",
        "#\t 4: No release data found",
        "#\t 5: Fish released at dam (site release) not returned to river",
        "#\t 6: PIT tag not found in list of valid tags or tag not loaded",
        "#\t 7: Observations  out of sequence",
        "#\t 8: Fish observed before release date",
        "#\t 9: Fish removed before first capture history site",
        "#\t10: Fish observed before residualization cutoff date in year following migration "
        "year",
        "#\t11: Stage unknown",
        "#\t12: Wrong species",
        "#\t13: Wrong run",
        "#\t14: Wrong rearing type",
        "#\t15: Individual covariate has zero or null value",
        "#",
        "",
        "3D9.1BF1234567 0 0 0 0 0 1 0 0 0 0 0 0 0 0",
    };
    EXPECT_EQ(fileLines(folder + "/R1.err"), expected);

    // Read back as the errors page does: header lines are not records.
    std::ifstream in(folder + "/R1.err");
    int records = 0;
    for (std::string line; std::getline(in, line);) {
        ZDErrors read;
        std::istringstream row(line);
        // Only the data row reads as a record; the comment lines and the blank line return false,
        // so the count is 1.
        if (read.read(row))
            ++records;
    }
    EXPECT_EQ(records, 1);
}

TEST_F(ErrorsOutputTest, SwitchedOffRemovesTheOldFileAndWritesNothing) {
    { std::ofstream(folder + "/R2.err") << "old\n"; }
    target.enabled = false;
    ZDErrorsOutput output;
    output.setTarget(target);
    // open reports success even though no file is opened when the target is off; the old file is
    // deleted instead.
    EXPECT_TRUE(output.open("R2"));
    EXPECT_FALSE(output.isOpen());
    output.writeHeader();
    ZDErrors record;
    record.reset("3D9.1BF1234567");
    record.set(ZDErrors::Minijack);
    // The header and the record go nowhere, and close still returns true.
    output.writeErrors(record);
    EXPECT_TRUE(output.close());
    EXPECT_FALSE(fileExists(folder + "/R2.err"));
}
