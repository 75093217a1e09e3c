#include "results/DravoData.h"
#include "results/CjsCaptureHistory.h"
#include "results/ParseError.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

using Counts = std::map<std::string, int>;

Counts counts(const TaggingData& data, int population) {
    Counts out;
    for (const auto& [history, count] : data.population(population))
        out[history->toString()] = count;
    return out;
}

std::unique_ptr<dravo::DravoData> readText(const std::string& text,
                                           const std::string& name = "test.ch") {
    std::istringstream in(text);
    return std::make_unique<dravo::DravoData>(in, name);
}

// The error text of reading text, or "" when it reads.
std::string errorOf(const std::string& text) {
    try {
        readText(text);
    } catch (const ErrorObject& e) {
        return e.what();
    }
    return "";
}

// One population of ntag rows over nper periods.
std::string header(int nper, int ntag) {
    return "Dravo2\nt\nnpop 1\nnper " + std::to_string(nper) + "\nntag " + std::to_string(ntag) +
           "\ncaptureHistories\n";
}

} // namespace

TEST(DravoData, ReadsTheEngineLayout) {
    for (const char* fixture : {"ch/engine_layout.ch", "ch/crlf_line_ends.ch"}) {
        SCOPED_TRACE(fixture);
        const std::string path = zandor_test::dataPath(fixture);
        std::ifstream in(path);
        ASSERT_TRUE(in);
        dravo::DravoData data(in, path);

        EXPECT_EQ(data.fileName(), path);
        EXPECT_EQ(data.title(), "spring_and_fall");
        EXPECT_EQ(data.numPeriods(), 3);
        ASSERT_EQ(data.numPopulations(), 2);
        EXPECT_EQ(data.populationName(0), "spring_run");
        EXPECT_EQ(data.populationName(1), "fall");
        // The tag id and the covariate are skipped, "I" marks nothing, equal codes merge.
        EXPECT_EQ(counts(data, 0), (Counts{{"1 1 0 2", 2}, {"1 1 1 1", 1}, {"1 0 0 0", 1}}));
        EXPECT_EQ(counts(data, 1), (Counts{{"1 0 1 0", 1}, {"1 2 0 0", 1}, {"1 0 1 1", 1}}));
    }
}

TEST(DravoData, RejectsOtherLayouts) {
    for (const char* fixture : {"ch/dravo1_layout.ch", "ch/tallen_layout.ch"}) {
        std::ifstream in(zandor_test::dataPath(fixture));
        ASSERT_TRUE(in) << fixture;
        try {
            dravo::DravoData data(in, fixture);
            ADD_FAILURE() << fixture << " was read";
        } catch (const ParseError& e) {
            EXPECT_EQ(e.what(), "not a valid DRAVO 2 file") << fixture;
            EXPECT_FALSE(e.hasFile());
        }
    }
    EXPECT_EQ(errorOf(""), "not a valid DRAVO 2 file");
    EXPECT_EQ(errorOf("dravo2\nt\nnpop 0\nnper 1\ncaptureHistories\n"), "not a valid DRAVO 2 file");
}

TEST(DravoData, TitleKeywordsAndDefaults) {
    auto data = readText("# comment\nDravo2 # cut here\n  a b  c\n"
                         "npop 2 nper 1 # npop 9\nntag 1 1 unknown words gcov g1\n"
                         "captureHistories\n1 1\n1 0\n");
    EXPECT_EQ(data->title(), "a b c");
    EXPECT_EQ(data->numPeriods(), 1);
    ASSERT_EQ(data->numPopulations(), 2);
    EXPECT_EQ(data->populationName(0), "1");
    EXPECT_EQ(data->populationName(1), "2");
    EXPECT_EQ(counts(*data, 0), (Counts{{"1 1", 1}}));
    EXPECT_EQ(counts(*data, 1), (Counts{{"1 0", 1}}));

    // Synonyms, and the title on the same line as the keyword.
    data = readText("Dravo2 My_title\nnum_populations 1 num_periods 2 num_tagged 1 "
                    "tagIDPresent icov gcov captureHistories\nT1 1 0 1 77\n");
    EXPECT_EQ(data->title(), "My_title");
    EXPECT_EQ(counts(*data, 0), (Counts{{"1 0 1", 1}}));

    // "tagID" followed by anything but "present" leaves the rows without tag ids.
    data = readText("Dravo2\nt\nnpop 1 nper 1 ntag 1 tagID absent captureHistories\n1 1\n");
    EXPECT_EQ(counts(*data, 0), (Counts{{"1 1", 1}}));
}

TEST(DravoData, RemovalsWithAndWithoutFullHistories) {
    auto data = readText("Dravo2\nt\nnpop 1\nnper 3\nntag 1\nfull_hist\ntagID present\n"
                         "captureHistories\n3D9.1BF1234567 1 0 1 2\n");
    ASSERT_EQ(data->population(0).size(), 1u);
    const CaptureHistory& h = *data->population(0).begin()->first;
    EXPECT_EQ(h.toString(), "1 0 1 2");
    EXPECT_EQ(h.firstPeriod(), 1);
    EXPECT_EQ(h.lastPeriod(), 4);
    EXPECT_TRUE(h.isRemovedAt(4));
    EXPECT_FALSE(h.isRemovedAt(3));

    // Without "full_hist" a "2" ends the codes, and so the row: its line ends there.
    data = readText("Dravo2\nt\nnpop 1\nnper 3\nntag 2\ncaptureHistories\n1 2\n1 1 0 1\n");
    EXPECT_EQ(counts(*data, 0), (Counts{{"1 2 0 0", 1}, {"1 1 0 1", 1}}));
    EXPECT_EQ(errorOf("Dravo2\nt\nnpop 1\nnper 3\nntag 2\ncaptureHistories\n1 2 0 0\n1 1\n"),
              "File \"test.ch\", line 7: \"0\" after the end of row 1 of population \"1\"");

    // With it, codes after a removal are kept.
    data = readText("Dravo2\nt\nnpop 1\nnper 2\nntag 1\nfull_hist\ncaptureHistories\n1 2 1\n");
    EXPECT_EQ(counts(*data, 0), (Counts{{"1 2 1", 1}}));
}

TEST(DravoData, CountsMergeAndOrder) {
    // " : 5" is a count; ":5" is a token of its own and so the next row's first code.
    auto data = readText(header(2, 4) + "1 1 0 : 5\n1 0 1\n:5 1 0\n1 1 0 : +2\n");
    EXPECT_EQ(counts(*data, 0), (Counts{{"1 1 0", 7}, {"1 0 1", 1}, {"0 1 0", 1}}));

    // The map is ordered by the texts of the histories.
    std::string previous;
    for (const auto& entry : data->population(0)) {
        EXPECT_LT(previous, entry.first->toString());
        previous = entry.first->toString();
    }

    // Equal rows merge like a count.
    data = readText(header(2, 2) + "1 0 1\n1 0 1\n");
    EXPECT_EQ(counts(*data, 0), (Counts{{"1 0 1", 2}}));
}

TEST(DravoData, SeveralPopulationsWithCovariates) {
    auto data = readText("Dravo2\nt\nnpop 3\nnper 1\nicov a\nindividual_covariate b\n"
                         "population_names\nx y z\nntag 2 0 1\ncaptureHistories\n"
                         "1 1 10 20\n1 0 : 3 11 21\n"
                         "1 1 12 22\n");
    ASSERT_EQ(data->numPopulations(), 3);
    EXPECT_EQ(counts(*data, 0), (Counts{{"1 1", 1}, {"1 0", 3}}));
    EXPECT_TRUE(data->population(1).empty());
    EXPECT_EQ(counts(*data, 2), (Counts{{"1 1", 1}}));
    EXPECT_EQ(data->populationName(2), "z");
}

TEST(DravoData, RejectsBadHeadersAndNumbers) {
    struct Case {
        const char* text;
        const char* error; // a part of the expected text
    };
    const Case cases[] = {
        {"Dravo2\nt\nnpop 1\nnper 0\nntag 1\ncaptureHistories\n1\n", "at least 1"},
        {"Dravo2\nt\nnpop 1\nnper -2\nntag 1\ncaptureHistories\n1\n", "at least 1"},
        {"Dravo2\nt\nnpop 1\nntag 1\ncaptureHistories\n1\n", "no \"nper\""},
        {"Dravo2\nt\nnpop 1\nnper 1\ncaptureHistories\n1 1\n", "no \"ntag\""},
        {"Dravo2\nt\nnpop -1\nnper 1\ncaptureHistories\n", "must not be negative"},
        {"Dravo2\nt\nnpop 2\nnper 1\nntag 1 -1\ncaptureHistories\n1 1\n",
         "population 2 must not be negative"},
        {"Dravo2\nt\nntag 1\nnpop 1\nnper 1\ncaptureHistories\n1 1\n", "after \"npop\""},
        {"Dravo2\nt\npopulation_names a\nnpop 1\nnper 1\nntag 1\ncaptureHistories\n1 1\n",
         "after \"npop\""},
        {"Dravo2\nt\nnpop 1\nntag 1\nnpop 2\nnper 1\ncaptureHistories\n1 1\n", "must come before"},
        {"Dravo2\nt\nnpop 1\nnper 2000000000\nntag 1\ncaptureHistories\n1\n",
         "more than the file can hold"},
        {"Dravo2\nt\nnpop 3000000000\nnper 1\ncaptureHistories\n", "\"3000000000\" is not"},
        {"Dravo2\nt\nnpop 1\nnper x1\ncaptureHistories\n", "line 4: \"x1\" is not an integer"},
        {"Dravo2\nt\nnpop 1\nnper 1\nntag 1\ncaptureHistories\n1 1 : -3\n",
         "row 1 of population \"1\" must not be negative"},
        {"Dravo2\nt\nnpop 1\nnper 1\nntag 1\ncaptureHistories\n1 1 : 5x\n", "\"5x\" is not"},
        {"Dravo2\nt\nnpop 1\nnper 1\nntag 1\ncaptureHistories\n1 1 : +-5\n", "\"+-5\" is not"},
        {"Dravo2\nt\nnpop 1\nnper 1\nntag 1\ncaptureHistories\n1 1 : \n", "ends before row 1"},
        {"Dravo2\nt\nnpop 1\nnper 1\nntag 2\ncaptureHistories\n"
         "1 1 : 2000000000\n1 1 : 2000000000\n",
         "more fish than can be counted"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(c.text);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << "\ngave: " << error;
        EXPECT_EQ(error.rfind("File \"test.ch\", ", 0), 0u) << error;
    }
}

TEST(DravoData, TruncatedFilesNeverRead) {
    // Every cut leaves something incomplete, also one inside the last token: a last line
    // without its line feed was cut short and gives no tokens.
    const std::string text = zandor_test::fileBytes(zandor_test::dataPath("ch/engine_layout.ch"));
    for (std::size_t cut = 0; cut < text.size(); ++cut)
        EXPECT_NE(errorOf(text.substr(0, cut)), "") << "read when cut at " << cut;
    EXPECT_EQ(errorOf(text), "");
    // A count cut inside its digits would still read as a smaller count.
    EXPECT_EQ(errorOf(header(1, 1) + "1 1 : 12\n"), "");
    EXPECT_EQ(errorOf(header(1, 1) + "1 1 : 1"),
              "File \"test.ch\", line 6: the file ends before row 1 of population \"1\"");

    // The text names the population and the row.
    const std::size_t row = text.find("3D9.1BF1234571");
    EXPECT_EQ(errorOf(text.substr(0, row + 20)),
              "File \"test.ch\", line 64: the file ends before row 2 of population \"fall\"");
    EXPECT_EQ(errorOf(text.substr(0, text.find("npop"))),
              "File \"test.ch\", the file ends before \"captureHistories\"");
}

TEST(DravoData, RowsKeepToTheirLines) {
    // Each case gives its ParseError naming the line; rows of 3 codes (nper 2).
    struct Case {
        const char* rows;
        const char* error;
    };
    const Case cases[] = {
        // A code missing in one row, one too many further down: no longer two plausible rows.
        {"1 1\n1 0 1 1\n", "line 7: row 1 of population \"1\" ends before its fields are complete"},
        {"1 1 0\n1 0 1 1\n", "line 8: \"1\" after the end of row 2 of population \"1\""},
        {"1 1 0 :\n5\n", "line 7: row 1 of population \"1\" ends before its fields are complete"},
        {"1 1 0 : 5 x\n1 0 1\n", "line 7: \"x\" after the end of row 1"},
        {"1 1 0\n1 0 1\nextra\n", "line 9: \"extra\" after the last row of the last population"},
        {"1 1 0\n", "line 7: the file ends before row 2 of population \"1\""},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(header(2, 2) + c.rows);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.rows << "\ngave: " << error;
    }
    // The first row starts a line of its own.
    EXPECT_EQ(errorOf("Dravo2\nt\nnpop 1\nnper 1\nntag 1\ncaptureHistories 1 1\n"),
              "File \"test.ch\", line 6: row 1 of population \"1\" does not start a line");
    // Covariates belong to their row's line as well.
    EXPECT_NE(
        errorOf("Dravo2\nt\nnpop 1\nnper 1\nicov a\nntag 2\ncaptureHistories\n1 1\n7\n1 0 8\n")
            .find("line 8: row 1 of population \"1\" ends before"),
        std::string::npos);
}

TEST(DravoData, ByteOrderMarkLongLinesAndPeriodsPastTheEstimates) {
    auto data = readText("\xEF\xBB\xBF" + header(1, 1) + "1 1\n");
    EXPECT_EQ(counts(*data, 0), (Counts{{"1 1", 1}}));

    EXPECT_EQ(errorOf(header(1, 1) + "1 1 #" + std::string(2 << 20, ' ') + "\n"),
              "File \"test.ch\", line 7 is longer than 1048576 bytes");

    // 1,000 periods would need a covariance matrix of 32 MB: refused before any row is read.
    const std::string error = errorOf("Dravo2\nt\nnpop 1\nnper 1000\nntag 1\ncaptureHistories\n" +
                                      std::string(3000, '0') + "\n");
    EXPECT_EQ(error.rfind("File \"test.ch\", the number of periods 1000 is more than", 0), 0u)
        << error;
}

TEST(DravoData, DataSetsWhoseCovariancesTogetherPassTheBoundAreRefusedBeforeTheirRows) {
    // Each matrix of 724 periods is within the bound; the page would hold 200 of them.
    const std::string pastTheBound =
        zandor_test::fileBytes(zandor_test::dataPath("ch/covariances_past_the_bound.ch"));
    // A combined group of 1,000 release groups over eight periods, one fish each.
    std::string group = "Dravo2\nt\nnpop 1000\nnper 8\nntag";
    std::string rows;
    for (int i = 0; i < 1000; ++i) {
        group += " 1";
        rows += "1 1 0 1 0 0 0 0 1\n";
    }
    group += "\ncaptureHistories\n" + rows;
    const std::string padding = "# " + std::string(1500, '-') + "\n"; // the file can hold nper
    const struct {
        const char* name;
        std::string text;
        const char* error; // the start of the text after the file name; "" when it reads
    } cases[] = {
        {"200 populations of 724 periods", pastTheBound,
         "the covariance matrices of 200 populations of 724 periods would take 3194 MiB, more "
         "than the estimates can take (at most 16 MiB)"},
        {"npop after nper",
         "Dravo2\nt\nnper 724\nnpop 2\nntag 0 0\n" + padding + "captureHistories\n",
         "the covariance matrices of 2 populations of 724 periods"},
        {"one population of 724 periods",
         "Dravo2\nt\nnper 724\nnpop 1\nntag 0\n" + padding + "captureHistories\n", ""},
        {"1,000 populations of 8 periods", group, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = errorOf(c.text);
        if (*c.error == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_EQ(error.rfind(std::string("File \"test.ch\", ") + c.error, 0), 0u) << error;
    }
    EXPECT_EQ(readText(group)->numPopulations(), 1000);
}
