// The errors page's figures without a window: the counts of single lines of an errors file,
// the table they make (a row per error code, the total row) and the flag texts of a line.
#include "results/ErrorTable.h"
#include "common/TestSupport.h"
#include "engine/ZDErrors.h"
#include "results/ErrorCounts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

TEST(ErrorCounts, CountsOfSingleLines) {
    struct Case {
        const char* line;
        bool counted;
        int flagged; // a flag expected set, or -1
    };
    const Case cases[] = {
        {"3D9.1 0 0 1 0 0 1 0 0 0 0 0 0 0 0\r", true, 5},
        {"# 3D9.1 0 1", false, -1},
        {"", false, -1},
        {"3d9.1 1 1 1", false, -1}, // lower case: no tag id
        {"3D9.2", true, -1},        // no flags read: counted with none set
    };
    for (const Case& c : cases) {
        ErrorCounts counts;
        EXPECT_EQ(counts.addLine(c.line), c.counted) << c.line;
        EXPECT_EQ(counts.total(), c.counted ? 1 : 0) << c.line;
        for (int code = 0; code < 14; ++code)
            EXPECT_EQ(counts.count(code), code == c.flagged || (code == 2 && c.flagged == 5))
                << c.line << " code " << code;
    }
}

// Flags 2 and 5 on the first fish, 2 and 13 on the second, 0 on the third.
TEST(ErrorTable, ARowPerErrorCodeAndTheTotalOfTheFish) {
    ErrorCounts counts;
    std::ifstream in(zandor_test::dataPath("results/errors/three_fish_crlf.err"));
    ASSERT_TRUE(counts.read(in));
    const ErrorTable table = errorTable(counts);
    EXPECT_EQ(table.heads, (std::vector<std::string>{"Error", "Description", "Count"}));
    ASSERT_EQ(table.rows.size(), std::size_t(ZDErrors::NumCodes));
    for (int code = 0; code < ZDErrors::NumCodes; ++code) {
        const std::vector<std::string>& row = table.rows[std::size_t(code)];
        ASSERT_EQ(row.size(), table.heads.size());
        EXPECT_EQ(row[0], std::to_string(code + 1));
        EXPECT_EQ(row[1], errorMessage(code));
        EXPECT_EQ(row[2], code == 2                              ? "2"
                          : code == 0 || code == 5 || code == 13 ? "1"
                                                                 : "0")
            << code;
    }
    EXPECT_EQ(table.totals, (std::vector<std::string>{"", "Total", "3"}));
    EXPECT_EQ(table.totals[table.totalLabelColumn], "Total");
}

TEST(ErrorTable, FlagTextsOfALineInCodeOrder) {
    const struct {
        const char* line;
        std::vector<std::string> texts;
    } cases[] = {
        {"3D9.1 0 0 1 0 0 1 0 0 0 0 0 0 0 0", {errorMessage(2), errorMessage(5)}},
        {"3D9.1 0 0 0 0 0 0 0 0 0 0 0 0 0 1", {errorMessage(13)}},
        {"3D9.1 0 0 0 0 0 0 0 0 0 0 0 0 0 0", {}},
        {"# 3D9.1 1 1 1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorFlagTexts(c.line), c.texts) << c.line;
}
