/*
 * Checks the river-kilometre helpers and the Site and DetectorSpec models directly, without
 * reading any text. River kilometres are dotted strings such as "522.10", and the cases fix how
 * validity, equality and upstream order are judged on them. The Site cases build points and
 * reaches with setRiverKm and compare them, and the DetectorSpec cases add coils, then test
 * lookups by coil and by name.
 */
#include "config/SitesConfig.h"

#include <gtest/gtest.h>

TEST(SitesRiverKm, Validity) {
    // Only digits and dots pass, so a sign, a comma, a letter or a leading space fails; the empty
    // string fails while a lone dot passes.
    EXPECT_FALSE(isValidRiverKm(""));
    EXPECT_FALSE(isValidRiverKm("12a"));
    EXPECT_FALSE(isValidRiverKm("1,5"));
    EXPECT_FALSE(isValidRiverKm("-5"));
    EXPECT_FALSE(isValidRiverKm(" 5"));
    EXPECT_TRUE(isValidRiverKm("."));
    EXPECT_TRUE(isValidRiverKm("0"));
    EXPECT_TRUE(isValidRiverKm("522.303"));

    EXPECT_TRUE(riverKmEqual("522.10", "522.10"));
    EXPECT_FALSE(riverKmEqual("522.10", "522.010")); // textual, not numeric
    // Equality first needs both texts to be valid, so two identical invalid strings still compare
    // unequal.
    EXPECT_FALSE(riverKmEqual("x", "x"));
}

TEST(SitesRiverKm, DownstreamAndUpstreamPartByPart) {
    struct Case {
        const char* a;
        const char* b;
        bool bUpstreamOfA; // isRiverKmDownstreamOf(a, b)
    };
    // Parts compare as integers. A km that is a prefix of the other lies downstream of it, as
    // "522" does of "522.10". Otherwise every part but the last of a must agree, and the differing
    // part decides, so "522.10" is not ordered against "530.5" or "539". "87" and "087.1" share
    // the first part 87. Equal or invalid values give false.
    const Case cases[] = {
        {"522", "539", true},
        {"539", "522", false},
        {"522", "522.10", true},
        {"522.10", "522", false},
        {"522.10", "522.20.5", true},
        {"522.10", "530.5", false}, // another branch
        {"522.10", "539", false},
        {"522", "522", false},
        {"522.10", "522.010", false}, // the same point read as integers
        {"87", "087.1", true},
        {"522.10", "522.5", false},
        {"522.10.3", "522.11.3", false},
        {"", "522", false},
        {"522", "5x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRiverKmDownstreamOf(c.a, c.b), c.bUpstreamOfA) << c.a << " / " << c.b;

    // The upstream test is the downstream test with its arguments swapped; these pairs mirror rows
    // of the table.
    EXPECT_FALSE(isRiverKmUpstreamOf("522", "522"));
    EXPECT_TRUE(isRiverKmUpstreamOf("539", "522"));
    EXPECT_TRUE(isRiverKmUpstreamOf("522.10", "522"));
    EXPECT_FALSE(isRiverKmUpstreamOf("522", "522.10"));
}

TEST(SitesSite, RiverKmOfPointsAndReaches) {
    // A new site takes its first argument as both name and shortName, and its type defaults to
    // "dam".
    Site point("P", 0, false);
    EXPECT_EQ(point.name, "P");
    EXPECT_EQ(point.shortName, "P");
    EXPECT_EQ(point.type, "dam");
    // A start equal to the end counts as one point, so hasReach stays false.
    point.setRiverKm("234", "234");
    EXPECT_TRUE(point.hasRiverKm());
    EXPECT_FALSE(point.hasReach());

    Site reach("R", 1, false);
    reach.setRiverKm("522.303", "522.400");
    EXPECT_TRUE(reach.hasReach());
    EXPECT_EQ(reach.riverKm(true), "522.303");
    EXPECT_EQ(reach.riverKm(false), "522.400");

    Site up("U", 2, false);
    // With an empty end, riverKm(false) falls back to the start value.
    up.setRiverKm("522.400", "");
    EXPECT_EQ(up.riverKm(false), "522.400");
    // The reach's start, 522.303, differs from up's 522.400.
    EXPECT_FALSE(reach.sameRiverKm(&up, true));
    // A site with a reach, asked without useStart, holds its riverk against the other's end.
    Site endOfReach("E", 3, false);
    endOfReach.setRiverKm("1", "522.303");
    EXPECT_TRUE(reach.sameRiverKm(&endOfReach, false));
    EXPECT_FALSE(reach.sameRiverKm(&endOfReach, true));
    EXPECT_FALSE(reach.sameRiverKm(nullptr, true));

    // With useStart, the reach's 522.303 is compared with up's 522.400; the last parts, 303 < 400,
    // put the reach downstream.
    EXPECT_TRUE(reach.isDownstreamOf(&up, true));
    // Against a reach, useStart false compares with the reach's upper end.
    Site otherReach("O", 4, false);
    otherReach.setRiverKm("522.350", "522.500");
    // up's 522.400 against the other reach's start, 522.350, is not downstream, since 400 > 350.
    EXPECT_FALSE(up.isDownstreamOf(&otherReach, true));
    EXPECT_TRUE(up.isDownstreamOf(&otherReach, false));
    EXPECT_FALSE(up.isDownstreamOf(&reach, true));
    // A site is not downstream of itself, because equal kilometres give false, and a null site
    // also gives false.
    EXPECT_FALSE(reach.isDownstreamOf(&reach, true));
    EXPECT_FALSE(reach.isDownstreamOf(nullptr, true));
}

TEST(SitesSite, MatchesAndStages) {
    Site site("LGR", 0, false);
    site.setName("Lower Granite Dam");
    site.setShortName("Granite");
    site.addCode("GRJ");
    site.addStage("juvenile");
    // matches accepts the code given at construction, the name and each added code, with case
    // counting; shortName is not matched.
    EXPECT_TRUE(site.matches("LGR"));
    EXPECT_TRUE(site.matches("Lower Granite Dam"));
    EXPECT_TRUE(site.matches("GRJ"));
    EXPECT_FALSE(site.matches("Granite"));
    EXPECT_FALSE(site.matches("grj"));
    EXPECT_TRUE(site.hasStage(Stage::Juvenile));
    EXPECT_FALSE(site.hasStage(Stage::Adult));
    // Unknown counts as a stage only once "unknown" has been added.
    EXPECT_FALSE(site.hasStage(Stage::Unknown));
    site.addStage("unknown");
    EXPECT_TRUE(site.hasStage(7)); // any other value is "unknown"
}

TEST(SitesDetectorSpec, CoilsAsWrittenAndAsHexadecimal) {
    DetectorSpec spec;
    EXPECT_EQ(spec.type, EventType::I);
    EXPECT_EQ(spec.stage, Stage::Unknown);
    spec.name = "RIGHT, UPPER";
    for (const char* coil : {"01", "A1", "X9", "0x3"})
        spec.addCoil(coil);
    // coilValues keeps only the coils that read fully as hexadecimal, so "X9" and "0x3" are kept
    // as text only.
    EXPECT_EQ(spec.coilValues, (std::vector<int>{1, 0xA1}));

    // hasCoil hits either by value, so "1", "001" and "a1" find 0x01 and 0xA1, or by exact text,
    // so "X9" and "0x3" hit while "x9", "3" and "0x1" do not.
    EXPECT_TRUE(spec.hasCoil("1"));
    EXPECT_TRUE(spec.hasCoil("001"));
    EXPECT_TRUE(spec.hasCoil("a1"));
    EXPECT_TRUE(spec.hasCoil("X9"));
    EXPECT_TRUE(spec.hasCoil("0x3"));
    EXPECT_FALSE(spec.hasCoil("3"));
    EXPECT_FALSE(spec.hasCoil("x9"));
    EXPECT_FALSE(spec.hasCoil(""));
    EXPECT_FALSE(spec.hasCoil("-1"));
    EXPECT_FALSE(spec.hasCoil("0x1"));
    EXPECT_FALSE(spec.hasCoil("FFFFFFFFFF01")); // too large for a coil value

    // matches passes on a prefix of the name with case counting, on an empty text and on a coil.
    // The two-space form passes where the name has ", ", while a single space followed by a
    // trailing one fails.
    EXPECT_TRUE(spec.matches("RIGHT"));
    EXPECT_TRUE(spec.matches("RIGHT, U"));
    EXPECT_TRUE(spec.matches("RIGHT  UPPER"));
    EXPECT_TRUE(spec.matches(""));
    EXPECT_TRUE(spec.matches("a1"));
    EXPECT_FALSE(spec.matches("RIGHT UPPER "));
    EXPECT_FALSE(spec.matches("right"));
    EXPECT_FALSE(spec.matches("UPPER"));
}
