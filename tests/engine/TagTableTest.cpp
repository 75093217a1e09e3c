#include "engine/TagTable.h"

#include "config/Site.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Tag ids in the order that first/next give them.
Texts walk(TagTable& table) {
    Texts ids;
    if (table.size() == 0)
        return ids;
    table.first();
    do
        ids.push_back(table.current().tagId);
    while (table.next());
    return ids;
}

TEST(TagTable, LookUpAndTheFirstRowOfATagIdWins) {
    TagTable table;
    table.addTag("3D9.A", 2456049.0, "REL1", {"142"});
    table.addTag("3D9.B", -1, "", {});
    table.addTag("3D9.A", 2456050.0, "REL2", {"150", "x"});
    EXPECT_EQ(table.size(), 2);
    ASSERT_TRUE(table.find("3D9.A"));
    EXPECT_EQ(table.currentReleaseDate(), 2456049.0);
    EXPECT_EQ(table.currentReleaseSite(), "REL1");
    EXPECT_EQ(table.currentCovariates(), Texts{"142"});
    EXPECT_EQ(table.currentRecaptureDate(), -1);
    EXPECT_EQ(table.currentRecaptureSite(), nullptr);
    EXPECT_EQ(table.currentRecaptureRkm(), "");
    // addTag leaves the position where it was.
    table.addTag("3D9.C", -1, "", {});
    EXPECT_EQ(table.current().tagId, "3D9.A");
    ASSERT_TRUE(table.find("3D9.B"));
    EXPECT_EQ(table.currentReleaseDate(), -1);
    EXPECT_FALSE(table.find("3D9.Z"));
    EXPECT_FALSE(table.find(""));
    EXPECT_FALSE(table.find("3d9.a"));
}

TEST(TagTable, EarliestRemovalEventWinsAndTiesKeepTheFirst) {
    const Site mortalitySite("MRT1", 0, true), recaptureSite("RCP1", 1, true),
        otherSite("RCP2", 2, true);
    TagTable table;
    table.addTag("3D9.A", 2456049.0, "REL1", {});
    table.addTag("3D9.B", 2456049.0, "REL1", {});
    const double may10 = 2456057.5, may2 = 2456049.5;
    table.addRecapture("3D9.A", may10, &mortalitySite, "522");
    table.addRecapture("3D9.A", may2, &recaptureSite, "");
    table.addRecapture("3D9.A", may2, &otherSite, "600");
    table.addRecapture("3D9.A", may10 + 1, &otherSite, "600");
    table.addRecapture("3D9.Z", may2 - 5, &otherSite, "600"); // not tagged: nothing changes
    ASSERT_TRUE(table.find("3D9.A"));
    EXPECT_EQ(table.currentRecaptureDate(), may2);
    EXPECT_EQ(table.currentRecaptureSite(), &recaptureSite);
    EXPECT_EQ(table.currentRecaptureRkm(), "");
    ASSERT_TRUE(table.find("3D9.B"));
    EXPECT_EQ(table.currentRecaptureDate(), -1);
    EXPECT_EQ(table.currentRecaptureSite(), nullptr);
    EXPECT_EQ(table.size(), 2);
    // A later event for B, then an earlier one: the earlier one stays.
    table.addRecapture("3D9.B", may10, &mortalitySite, "522");
    table.addRecapture("3D9.B", may2, &otherSite, "600.1");
    ASSERT_TRUE(table.find("3D9.B"));
    EXPECT_EQ(table.currentRecaptureSite(), &otherSite);
    EXPECT_EQ(table.currentRecaptureRkm(), "600.1");
}

TEST(TagTable, EraseCurrentRemovesOnlyAFoundRecord) {
    TagTable table;
    table.addTag("3D9.A", -1, "", {});
    table.addTag("3D9.B", -1, "", {});
    EXPECT_FALSE(table.find("3D9.Z"));
    table.eraseCurrent();
    EXPECT_EQ(table.size(), 2);
    ASSERT_TRUE(table.find("3D9.A"));
    table.eraseCurrent();
    EXPECT_EQ(table.size(), 1);
    EXPECT_FALSE(table.find("3D9.A"));
    table.eraseCurrent(); // at the end: nothing
    EXPECT_EQ(table.size(), 1);
    EXPECT_TRUE(table.find("3D9.B"));
    table.addTag("3D9.A", 5.0, "REL9", {}); // a tag id erased can come back
    ASSERT_TRUE(table.find("3D9.A"));
    EXPECT_EQ(table.currentReleaseSite(), "REL9");
}

TEST(TagTable, TagsWithoutDetectionsComeOutInTaggingFileOrder) {
    TagTable table;
    const Texts ids = {"3D9.F", "3D9.1", "3D9.C", "3D9.0", "3D9.E", "3D9.A", "3D9.7", "3D9.2"};
    for (const std::string& id : ids)
        table.addTag(id, -1, "", {});
    table.addTag("3D9.1", -1, "", {}); // a repeated row does not move its tag
    EXPECT_EQ(walk(table), ids);
    // The detected fish are erased as the run goes; the rest keep their order.
    for (const char* detected : {"3D9.0", "3D9.7", "3D9.F"}) {
        ASSERT_TRUE(table.find(detected));
        table.eraseCurrent();
    }
    EXPECT_EQ(walk(table), (Texts{"3D9.1", "3D9.C", "3D9.E", "3D9.A", "3D9.2"}));
}

TEST(TagTable, OrderHoldsForManyTags) {
    TagTable table;
    Texts ids;
    for (int i = 0; i < 5000; ++i) {
        // Not sorted in any way the hash would follow.
        ids.push_back("3D9." + std::to_string((i * 7919) % 5003));
        table.addTag(ids.back(), i, "", {});
    }
    EXPECT_EQ(walk(table), ids);
    ASSERT_TRUE(table.find(ids[4321]));
    EXPECT_EQ(table.currentReleaseDate(), 4321);
}

// A tagging file in release order: the tag ids come in no order, some more than once. The
// first row of each wins, the size counts each id once, every id is found, and the walk
// keeps the order of the first rows.
TEST(TagTable, UnsortedFileWithRepeatedRows) {
    TagTable table;
    Texts firsts;
    for (int i = 0; i < 20000; ++i) {
        const int n = (i * 7919) % 15013;
        const std::string id = "3D9.1BF" + std::to_string(n);
        if (i < 15013) // the rows after repeat the ids of the first ones
            firsts.push_back(id);
        table.addTag(id, i, i % 2 ? "REL1" : "REL2", {std::to_string(i)});
    }
    ASSERT_EQ(firsts.size(), 15013u);
    EXPECT_EQ(table.size(), 15013);
    EXPECT_EQ(walk(table), firsts);
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        ASSERT_TRUE(table.find(firsts[i])) << firsts[i];
        ASSERT_EQ(table.currentReleaseDate(), double(i)) << firsts[i];
    }
    for (int i : {0, 1, 4999, 15012}) {
        ASSERT_TRUE(table.find(firsts[std::size_t(i)]));
        EXPECT_EQ(table.currentReleaseDate(), i);
        EXPECT_EQ(table.currentCovariates(), Texts{std::to_string(i)});
        EXPECT_EQ(table.currentReleaseSite(), i % 2 ? "REL1" : "REL2");
    }
    EXPECT_FALSE(table.find("3D9.1BF15013"));
    EXPECT_FALSE(table.find("3D9.1BF"));
}

// A table cleared between two runs is as a new one: a large unsorted run with its view
// built, recaptures and release sites, then a small run whose ids share no head with the
// first's, sorted, with a repeated row.
TEST(TagTable, AClearedTableIsAsNew) {
    const Site recaptureSite("RCP1", 1, true);
    TagTable table;
    for (int i = 0; i < 140000; ++i) // past the first block
        table.addTag("3D9.1BF" + std::to_string((i * 7919) % 140009), i,
                     "REL" + std::to_string(i % 3), {std::to_string(i), "x"});
    ASSERT_TRUE(table.find("3D9.1BF7919"));
    table.addRecapture("3D9.1BF7919", 9.0, &recaptureSite, "600");
    table.eraseCurrent();

    table.clear();
    EXPECT_EQ(table.size(), 0);
    EXPECT_EQ(walk(table), Texts{});
    EXPECT_FALSE(table.find("3D9.1BF0"));

    table.addTag("ABC.1", 1, "REL9", {"7"});
    table.addTag("ABC.2", 2, "REL0", {});
    table.addTag("ABC.2", 3, "REL1", {"8"});
    table.addTag("ABC.3", 4, "REL9", {});
    EXPECT_EQ(table.size(), 3);
    EXPECT_EQ(walk(table), (Texts{"ABC.1", "ABC.2", "ABC.3"}));
    ASSERT_TRUE(table.find("ABC.2"));
    EXPECT_EQ(table.currentReleaseDate(), 2);
    EXPECT_EQ(table.currentReleaseSite(), "REL0");
    EXPECT_EQ(table.currentCovariates(), Texts{});
    EXPECT_EQ(table.currentRecaptureSite(), nullptr);
    ASSERT_TRUE(table.find("ABC.1"));
    EXPECT_EQ(table.current().tagId, "ABC.1");
    EXPECT_EQ(table.currentCovariates(), Texts{"7"});
    EXPECT_EQ(table.currentReleaseSite(), "REL9");
    EXPECT_FALSE(table.find("3D9.1BF7919"));
    table.addRecapture("ABC.3", 5.0, &recaptureSite, "");
    ASSERT_TRUE(table.find("ABC.3"));
    EXPECT_EQ(table.currentRecaptureDate(), 5.0);
    EXPECT_EQ(table.currentRecaptureSite(), &recaptureSite);
}

// After the first look-up the index is in use: tags added then are checked against it, a
// tag erased can come back, the index grows past its first size, and a record erased
// while the position came from the walk is gone from the look-ups as well.
TEST(TagTable, AddingAndErasingOnceTheIndexIsBuilt) {
    TagTable table;
    table.addTag("3D9.B", 1, "", {});
    table.addTag("3D9.A", 2, "", {});
    ASSERT_TRUE(table.find("3D9.A"));
    table.addTag("3D9.A", 3, "", {}); // present: ignored
    table.eraseCurrent();
    EXPECT_FALSE(table.find("3D9.A"));
    table.addTag("3D9.A", 4, "", {});
    ASSERT_TRUE(table.find("3D9.A"));
    EXPECT_EQ(table.currentReleaseDate(), 4);
    for (int i = 0; i < 3000; ++i)
        table.addTag("3D9.C" + std::to_string(2999 - i), i, "", {});
    EXPECT_EQ(table.size(), 3002);
    ASSERT_TRUE(table.find("3D9.C0"));
    EXPECT_EQ(table.currentReleaseDate(), 2999);
    ASSERT_TRUE(table.find("3D9.B"));
    EXPECT_EQ(table.currentReleaseDate(), 1);
    // Ids that do not begin as all the others did, before and after they are added.
    EXPECT_FALSE(table.find("4D9.B"));
    EXPECT_FALSE(table.find("3D"));
    table.addTag("4D9.B", 7, "", {});
    table.addTag("3D", 8, "", {});
    ASSERT_TRUE(table.find("4D9.B"));
    EXPECT_EQ(table.currentReleaseDate(), 7);
    ASSERT_TRUE(table.find("3D"));
    EXPECT_EQ(table.currentReleaseDate(), 8);
    ASSERT_TRUE(table.find("3D9.C1500"));
    EXPECT_EQ(table.currentReleaseDate(), 1499);
    table.find("4D9.B");
    table.eraseCurrent();
    table.find("3D");
    table.eraseCurrent();

    table.first(); // 3D9.B
    table.eraseCurrent();
    EXPECT_FALSE(table.find("3D9.B"));
    EXPECT_EQ(table.size(), 3001);
    const Texts walked = walk(table);
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ(walked.front(), "3D9.A");
}

// Ids that share a long head and differ only at the end, ids longer than any fingerprint
// holds, and ids that are heads of one another.
TEST(TagTable, LongAndNestedTagIds) {
    const std::string head(300, 'F');
    const Texts ids = {head + "1", head, head + "0", "3D9", "3D9.1", "3D9.10", "", "3D9.0"};
    for (bool sorted : {false, true}) {
        Texts order = ids;
        if (sorted)
            std::sort(order.begin(), order.end());
        TagTable table;
        for (std::size_t i = 0; i < order.size(); ++i)
            table.addTag(order[i], double(i), "", {});
        EXPECT_EQ(table.size(), int(order.size()));
        for (std::size_t i = 0; i < order.size(); ++i) {
            ASSERT_TRUE(table.find(order[i])) << order[i].size();
            EXPECT_EQ(table.currentReleaseDate(), double(i)) << order[i].size();
        }
        EXPECT_FALSE(table.find(head + "2"));
        EXPECT_FALSE(table.find(head.substr(1)));
        EXPECT_FALSE(table.find("3D9.1 "));
        EXPECT_EQ(walk(table), order);
    }
}

TEST(TagTable, EmptyTableWalk) {
    TagTable table;
    table.first();
    EXPECT_FALSE(table.next());
    EXPECT_FALSE(table.next());
    EXPECT_EQ(table.size(), 0);
    table.eraseCurrent();
    EXPECT_EQ(table.size(), 0);
}

TEST(TagTable, NextAtTheLastRecordEnds) {
    TagTable table;
    table.addTag("3D9.A", -1, "", {});
    table.first();
    EXPECT_EQ(table.current().tagId, "3D9.A");
    EXPECT_FALSE(table.next());
    EXPECT_FALSE(table.next());
}

} // namespace
