/*
 * Tests the progress, label and message calls of ZDOutputMaker through RecordingSink, which keeps
 * the values of each call in public fields. Byte progress restarts with every startProgress, while
 * step progress keeps its own range and value.
 */
#include "engine/ZDOutputMaker.h"

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zandor_test::RecordingSink;

TEST(OutputMaker, BaseOperationsRecordProgressAndLabel) {
    RecordingSink sink;
    ZDOutputMaker& maker = sink;
    maker.startProgress(1000);
    maker.addProgress(10);
    maker.addProgress(20);
    EXPECT_EQ(sink.totalBytes, 1000);
    EXPECT_EQ(sink.doneBytes, 30);
    maker.startProgress(50); // a new file starts from nothing
    EXPECT_EQ(sink.doneBytes, 0);
    EXPECT_EQ(sink.totalBytes, 50);
    maker.setProgressRange(5);
    maker.setProgress(2);
    EXPECT_EQ(sink.range, 5);
    EXPECT_EQ(sink.value, 2);
    maker.setLabel("Processing tags with no observations...");
    EXPECT_EQ(sink.label, "Processing tags with no observations...");
    maker.message("Bad line: row 3", ZDOutputMaker::Warning);
    ASSERT_EQ(sink.messages.size(), 1u);
    // The sink stores the level as a number, and the test expects 3 for Warning.
    EXPECT_EQ(sink.messages[0].second, 3);
}

TEST(OutputMaker, ByteCountsHoldFilesOverTwoGigabytes) {
    RecordingSink sink;
    ZDOutputMaker& maker = sink;
    // That is 5,368,709,120 bytes, beyond a 32-bit count; 1024 steps of total / 1024 add up to
    // exactly the total because it divides evenly.
    const std::int64_t total = 5LL * 1024 * 1024 * 1024;
    maker.startProgress(total);
    for (int i = 0; i < 1024; ++i)
        maker.addProgress(total / 1024);
    EXPECT_EQ(sink.totalBytes, total);
    EXPECT_EQ(sink.doneBytes, total);
}

} // namespace
