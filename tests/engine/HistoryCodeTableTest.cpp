/*
 * Tests the process-wide HistoryCodeTable: the default code and letter of event types 0 to 7, the
 * fallbacks for types outside that range, empty text restoring a default, and the adult-coding
 * switch with its ocean-year codes. It also checks which types count as removals. Every test
 * shares the one instance, so the fixture resets it both before and after each test; otherwise a
 * code set in one test would change the results of the next.
 */
#include "engine/HistoryCodeTable.h"
#include "config/EventType.h"

#include <gtest/gtest.h>

#include <string>

namespace {
class HistoryCodeTableTest : public ::testing::Test {
protected:
    void SetUp() override { restoreDefaults(); }
    void TearDown() override { restoreDefaults(); }

    // Relies on setCode with empty text restoring each type's default, and on turning adult coding
    // off restoring the plain transport code.
    static void restoreDefaults() {
        HistoryCodeTable& table = HistoryCodeTable::instance();
        table.setAdultCoding(false);
        for (int type = 0; type < 8; ++type)
            table.setCode(type, "");
    }

    HistoryCodeTable& table = HistoryCodeTable::instance();
};

TEST_F(HistoryCodeTableTest, DefaultCodesAndLetters) {
    // Both arrays are indexed by the numeric event type, so their order must follow the type
    // numbering.
    const char* const codes[] = {"2", "1", "2", "2", "2", "1", "0", "I"};
    const char letters[] = {'H', 'R', 'S', 'T', 'U', 'B', 'N', 'I'};
    for (int type = 0; type < 8; ++type) {
        EXPECT_EQ(table.codeFor(type), codes[type]) << type;
        EXPECT_EQ(HistoryCodeTable::typeLetter(type), letters[type]) << type;
    }
    // An out-of-range type gets the code "U" but the letter 'I', on both the high and the negative
    // side.
    EXPECT_EQ(table.codeFor(8), "U");
    EXPECT_EQ(table.codeFor(-1), "U");
    EXPECT_EQ(HistoryCodeTable::typeLetter(9), 'I');
    EXPECT_EQ(HistoryCodeTable::typeLetter(-1), 'I');
    EXPECT_FALSE(table.adultCoding());
}

TEST_F(HistoryCodeTableTest, SetCodeRestoresDefaultOnEmptyTextAndIgnoresBadTypes) {
    table.setCode(EventType::U, "U");
    EXPECT_EQ(table.codeFor(EventType::U), "U");
    table.setCode(EventType::U, "");
    EXPECT_EQ(table.codeFor(EventType::U), "2");

    table.setCode(EventType::R, "7");
    EXPECT_EQ(table.codeFor(EventType::R), "7");
    table.setCode(EventType::R, "");
    EXPECT_EQ(table.codeFor(EventType::R), "1");

    // Writes to out-of-range types are dropped: they neither change the fallback nor land in any
    // valid slot.
    table.setCode(8, "X");
    table.setCode(-1, "X");
    EXPECT_EQ(table.codeFor(8), "U");
    for (int type = 0; type < 8; ++type)
        EXPECT_NE(table.codeFor(type), "X") << type;
}

TEST_F(HistoryCodeTableTest, AdultCodingSwitchesTheTransportCode) {
    table.setAdultCoding(true);
    EXPECT_TRUE(table.adultCoding());
    EXPECT_EQ(table.codeFor(EventType::T), "3");
    table.setAdultCoding(false);
    EXPECT_EQ(table.codeFor(EventType::T), "2");
}

TEST_F(HistoryCodeTableTest, AdultCodesWithoutAdultCodingAreThePlainCodes) {
    // With adult coding off, the year count has no effect and each call returns the same text as
    // codeFor.
    EXPECT_EQ(table.adultCode(EventType::R, 2), "1");
    EXPECT_EQ(table.adultCode(EventType::S, 3), "2");
    EXPECT_EQ(table.adultCode(EventType::T, 1), "2");
    EXPECT_EQ(table.adultCode(EventType::N, 1), "0");
    EXPECT_EQ(table.adultCode(EventType::I, 1), "I");
}

TEST_F(HistoryCodeTableTest, AdultCodesByOceanYear) {
    table.setAdultCoding(true);
    struct Case {
        int type;
        int years;
        const char* code;
    };
    // R and B give A for 0 or 1 years, B for 2, C for 3, and D for 4 or more and for negative
    // counts. S follows the same steps in lower case. Every other type gives "0".
    const Case cases[] = {
        {EventType::R, 0, "A"},  {EventType::R, 1, "A"}, {EventType::R, 2, "B"},
        {EventType::R, 3, "C"},  {EventType::R, 4, "D"}, {EventType::R, 5, "D"},
        {EventType::R, -1, "D"}, {EventType::B, 0, "A"}, {EventType::B, 2, "B"},
        {EventType::B, 3, "C"},  {EventType::S, 0, "a"}, {EventType::S, 1, "a"},
        {EventType::S, 2, "b"},  {EventType::S, 3, "c"}, {EventType::S, 4, "d"},
        {EventType::S, -2, "d"}, {EventType::T, 1, "0"}, {EventType::H, 2, "0"},
        {EventType::U, 1, "0"},  {EventType::N, 1, "0"}, {EventType::I, 1, "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.adultCode(c.type, c.years), c.code) << c.type << " " << c.years;
}

TEST_F(HistoryCodeTableTest, RemovalTypes) {
    const bool removal[] = {true, false, true, true, true, false, false, false};
    for (int type = 0; type < 8; ++type)
        EXPECT_EQ(HistoryCodeTable::isRemovalType(type), removal[type]) << type;
    EXPECT_FALSE(HistoryCodeTable::isRemovalType(8));
}
} // namespace
