#include "config/DateTime.h"
#include "config/SitesConfig.h"

#include "common/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sstream>
#include <type_traits>

namespace {
class SitesLookup : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(config().load(
            QFile::decodeName(zandor_test::dataPath("sites/small_river.txt").c_str())));
    }
    void TearDown() override { config().clear(); }

    static SitesConfig& config() { return SitesConfig::instance(); }

    static std::string detectorName(const char* site, const char* coil, double time) {
        const DetectorSpec* spec = config().findDetector(site, coil, time);
        return spec ? spec->name : "(none)";
    }
};

double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return julianDateTime(y, mo, d, h, mi, s);
}

void readText(SitesConfig& config, const std::string& text) {
    std::istringstream in(text);
    config.readFrom(in);
}
} // namespace

TEST_F(SitesLookup, RangeBoundsAreInclusive) {
    // 24-Sep-01 00:00:00 to 24-Sep-03 23:59:50, then 25-Sep-03 onwards.
    EXPECT_EQ(detectorName("GRJ", "0A", at(2001, 9, 24)), "LEFT");
    EXPECT_EQ(detectorName("GRJ", "0A", at(2001, 9, 23, 23, 59, 59)), "(none)");
    EXPECT_EQ(detectorName("GRJ", "0A", at(2003, 9, 24, 23, 59, 50)), "LEFT");
    EXPECT_EQ(detectorName("GRJ", "0A", at(2003, 9, 24, 23, 59, 51)), "(none)");
    EXPECT_EQ(detectorName("GRJ", "03", at(2003, 9, 25)), "RIGHT");
    EXPECT_EQ(detectorName("GRJ", "03", at(2090, 1, 1)), "RIGHT"); // open end
    EXPECT_EQ(detectorName("BON", "a2", at(2000, 1, 1)), "LADDER");
    EXPECT_EQ(detectorName("BON", "a2", at(1999, 12, 31, 23, 59, 59)), "(none)");
}

// The same arithmetic on both sides: a detection at exactly a range's bounds lies in the
// range, for bounds on every day of two years, at the default and at given times.
TEST(SitesLookupBounds, DetectionAtEachBoundLiesInTheRange) {
    std::ostringstream text;
    const double first = julianDay(2003, 12, 30);
    for (int i = 0; i < 730; ++i) {
        DateTime day(first + i);
        day.dateStyle = DateTime::YearMonthDay;
        day.timeStyle = DateTime::DateOnly;
        const int h = i % 24, m = (i * 7) % 60, s = (i * 13) % 60;
        text << "code: S" << i << "\n  range: " << day << " " << day << "\n    R: U : 0 : D : 01\n";
        text << "code: T" << i << "\n  range: " << day << "+" << h << ":" << m << ":" << s << " "
             << day << "+" << h << ":" << m << ":" << s << "\n    R: U : 0 : D : 01\n";
    }
    SitesConfig config;
    readText(config, text.str());
    ASSERT_EQ(config.obsSites().size(), 1460u);
    for (int i = 0; i < 730; ++i) {
        int y, mo, d;
        DateTime(first + i).calendarDate(y, mo, d);
        const std::string s = "S" + std::to_string(i), t = "T" + std::to_string(i);
        ASSERT_TRUE(config.findDetector(s, "01", julianDateTime(y, mo, d, 0, 0, 0))) << s;
        ASSERT_TRUE(config.findDetector(s, "01", julianDateTime(y, mo, d, 23, 59, 50))) << s;
        ASSERT_FALSE(config.findDetector(s, "01", julianDateTime(y, mo, d, 23, 59, 51))) << s;
        ASSERT_FALSE(config.findDetector(s, "01", julianDateTime(y, mo, d - 1, 23, 59, 59))) << s;
        const int h = i % 24, m = (i * 7) % 60, sec = (i * 13) % 60;
        ASSERT_TRUE(config.findDetector(t, "01", julianDateTime(y, mo, d, h, m, sec))) << t;
        ASSERT_FALSE(config.findDetector(t, "01", julianDateTime(y, mo, d, h, m, sec + 1))) << t;
    }
}

TEST_F(SitesLookup, FirstRangeInForceDecidesAlone) {
    // In 2002 the first range and the overlapping third one both cover the time.
    EXPECT_EQ(detectorName("GRJ", "01", at(2002, 6, 1)), "RIGHT, UPPER");
    EXPECT_EQ(detectorName("GRJ", "09", at(2002, 6, 1)), "(none)");
    EXPECT_EQ(detectorName("GRJ", "1", at(2002, 6, 1)), "RIGHT, UPPER");
    EXPECT_EQ(detectorName("GRJ", "RIGHT  UPPER", at(2002, 6, 1)), "RIGHT, UPPER");
    EXPECT_EQ(detectorName("GRJ", "LE", at(2002, 6, 1)), "LEFT");
    // An empty coil text takes the first detector of the range in force.
    EXPECT_EQ(detectorName("GRJ", "", at(2002, 6, 1)), "RIGHT, UPPER");
}

TEST_F(SitesLookup, ExceptionsWinOverRanges) {
    // 1 April 2002: the first exception covers the whole day (to 00:00:00 of 2 April), the
    // second 06:00:00 to 18:00:00; coil 01 is listed in the second and in the range.
    EXPECT_EQ(detectorName("GRJ", "01", at(2002, 4, 1, 5, 59, 59)), "RIGHT, UPPER");
    EXPECT_EQ(detectorName("GRJ", "01", at(2002, 4, 1, 6)), "BYPASS");
    EXPECT_EQ(detectorName("GRJ", "01", at(2002, 4, 1, 18)), "BYPASS");
    EXPECT_EQ(detectorName("GRJ", "01", at(2002, 4, 1, 18, 0, 1)), "RIGHT, UPPER");
    EXPECT_EQ(detectorName("GRJ", "77", at(2002, 4, 2)), "A1 GATE");
    EXPECT_EQ(detectorName("GRJ", "77", at(2002, 4, 2, 0, 0, 1)), "(none)");
    // "A1" begins the first exception's name but is listed in the second: the listed coil
    // wins although its exception comes later; outside the second only the name matches.
    EXPECT_EQ(detectorName("GRJ", "A1", at(2002, 4, 1, 12)), "BYPASS");
    EXPECT_EQ(detectorName("GRJ", "A1", at(2002, 4, 1, 3)), "A1 GATE");
    // An empty coil text matches the first exception in force.
    EXPECT_EQ(detectorName("GRJ", "", at(2002, 4, 1, 12)), "A1 GATE");
    // A coil that no exception in force knows falls through to the range.
    EXPECT_EQ(detectorName("GRJ", "0B", at(2002, 4, 1, 12)), "LEFT");

    const DetectorSpec* bypass = config().findDetector("GRJ", "01", at(2002, 4, 1, 12));
    ASSERT_TRUE(bypass);
    EXPECT_EQ(bypass->type, EventType::B);
    EXPECT_EQ(bypass->stage, Stage::Juvenile);
    EXPECT_EQ(bypass->number, 5);
}

TEST_F(SitesLookup, UnknownSitesAndCodes) {
    EXPECT_EQ(detectorName("XXX", "01", at(2002, 6, 1)), "(none)");
    EXPECT_EQ(detectorName("grj", "01", at(2002, 6, 1)), "(none)");
    EXPECT_FALSE(config().findObsSite(""));
    ASSERT_GT(config().obsSites().size(), 1u);
    EXPECT_EQ(config().findObsSite("BON"), config().obsSites()[1].get());
    EXPECT_FALSE(config().findSite("Nowhere"));
    EXPECT_FALSE(config().findReleaseSite("BON"));
}

TEST_F(SitesLookup, SitesByCodeNameListedCodeAndIndex) {
    const Site* lgr = config().findSite("LGR");
    ASSERT_TRUE(lgr);
    EXPECT_EQ(lgr->name, "Lower Granite Dam");
    EXPECT_EQ(config().findSite("Lower Granite Dam"), lgr);
    EXPECT_EQ(config().findSite("GRA"), lgr);
    const Site* listed = config().findSite("B2J");
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->code, "BON");
    EXPECT_FALSE(config().findSite("Lower Granite Dam "));
    EXPECT_FALSE(config().findSite("lgr"));

    // The release list is searched on its own.
    const Site* release = config().findReleaseSite("LGR");
    ASSERT_TRUE(release);
    EXPECT_TRUE(release->isRelease);
    EXPECT_NE(release, lgr);
    const Site* byName = config().findReleaseSite("Snake River");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->code, "SNAKER");

    const Site* third = config().siteByIndex(2);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->code, "ESTU");
    EXPECT_EQ(config().siteByIndex(0), lgr);
    EXPECT_FALSE(config().siteByIndex(3));
    EXPECT_FALSE(config().siteByIndex(-1));
    ASSERT_GT(config().releaseSites().size(), 1u);
    EXPECT_EQ(config().releaseSites()[1]->index, 1);
}

TEST(SitesLookupOrder, FirstInFileOrderWinsAmongDuplicates) {
    SitesConfig config;
    readText(config, "site: A\n name: X\nsite: X\nsite: B\n codes: X A\nsite: A\n"
                     "relsite: R1\n codes: Z\nrelsite: Z\n"
                     "code: OBS\n range: 1-Jan-00 Present\n R: U : 0 : FIRST : 01\n"
                     "code: OBS\n range: 1-Jan-00 Present\n R: U : 0 : SECOND : 01\n");
    ASSERT_EQ(config.sites().size(), 4u);
    ASSERT_EQ(config.releaseSites().size(), 2u);
    // Site A matches X by its name, before the site whose code is X.
    EXPECT_EQ(config.findSite("X"), config.sites()[0].get());
    EXPECT_EQ(config.findSite("A"), config.sites()[0].get());
    EXPECT_EQ(config.findSite("B"), config.sites()[2].get());
    EXPECT_EQ(config.siteByIndex(3), config.sites()[3].get());
    EXPECT_EQ(config.findReleaseSite("Z"), config.releaseSites()[0].get());
    const DetectorSpec* first = config.findDetector("OBS", "01", at(2005, 1, 1));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name, "FIRST");
}

// The look-ups are indexed when a file is read: a site changed afterwards through the lists
// would no longer be found by what it now holds, so the lists hand out read-only objects.
TEST(SitesLookupOrder, ListsHandOutReadOnlySites) {
    const SitesConfig& config = SitesConfig::instance();
    EXPECT_TRUE(std::is_const_v<std::remove_reference_t<decltype(*config.sites().front())>>);
    EXPECT_TRUE(std::is_const_v<std::remove_reference_t<decltype(*config.releaseSites().front())>>);
    EXPECT_TRUE(std::is_const_v<std::remove_reference_t<decltype(*config.obsSites().front())>>);
}

TEST_F(SitesLookup, ClearAndReloadGiveTheSameSitesOnce) {
    const std::string configDate = config().configDate();
    config().clear();
    EXPECT_TRUE(config().sites().empty());
    EXPECT_TRUE(config().releaseSites().empty());
    EXPECT_TRUE(config().obsSites().empty());
    EXPECT_EQ(config().configDate(), "??");
    EXPECT_EQ(config().sourceDate(), "2011-02-15");
    EXPECT_FALSE(config().findSite("LGR"));
    EXPECT_FALSE(config().findObsSite("GRJ"));

    SetUp();
    SetUp();
    EXPECT_EQ(config().configDate(), configDate);
    EXPECT_EQ(config().releaseSites().size(), 2u);
    ASSERT_EQ(config().sites().size(), 3u);
    EXPECT_EQ(config().obsSites().size(), 2u);
    EXPECT_EQ(config().findSite("BON"), config().sites()[1].get());
}
