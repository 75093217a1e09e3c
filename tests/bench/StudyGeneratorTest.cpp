// The study generator: the same arguments give the same bytes, the committed example study
// is its output, and its truth agrees with the files it wrote.
#include "bench/StudyGenerator.h"
#include "common/TestSupport.h"
#include "config/DateTime.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The five study files compared byte for byte by the first two tests; the output folder is not
// among them.
const char* const studyFiles[] = {"sites_config.txt", "study.zdc", "data/spring11.tag",
                                  "data/spring11.obs", "truth.txt"};

// Removes anything left at the path, so a reused name such as "truth" starts empty on each pass.
QString freshFolder(const QString& name) {
    const QString path = zandor_test::scratchFolder() + QStringLiteral("/") + name;
    QDir(path).removeRecursively();
    return path;
}

// An unopenable file reads as the text "(missing)", which then shows up in failure messages.
std::string readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string("(missing)");
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Splits with getline, so a trailing separator adds no empty last field and an empty line gives no
// fields.
std::vector<std::string> fields(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

using Order = StudyGenerator::TagOrder;

// Defaults to release order, one run and no combining. A failed write is only an EXPECT, so the
// folder is returned regardless and later checks report the damage.
QString write(const QString& name, long long fish, long long rows, std::uint64_t seed,
              Order order = Order::Release, int runs = 1, bool combine = false) {
    const QString folder = freshFolder(name);
    StudyGenerator generator(fish, rows, seed, order, runs, combine);
    EXPECT_TRUE(generator.write(folder)) << generator.errorText().toLatin1().constData();
    return folder;
}

// The study's run configuration as the program reads it.
bool readRunConfig(const QString& folder, ZandorSettings& settings) {
    settings.registerKeys();
    settings.setFixedDefaults();
    settings.setDefaults(true);
    settings.clearUnfixed();
    const QByteArray path = QFile::encodeName(folder + "/study.zdc");
    const bool read = settings.readXmlFile(std::string(path.constData(), std::size_t(path.size())));
    settings.setDefaults(false);
    return read;
}

} // namespace

// Seed 5 twice must give identical bytes in all five files, while seed 6 must give a different
// interrogation file. An empty output folder must also be created.
TEST(StudyGenerator, SameArgumentsGiveTheSameBytes) {
    const QString a = write(QStringLiteral("same_a"), 300, 1500, 5);
    const QString b = write(QStringLiteral("same_b"), 300, 1500, 5);
    const QString c = write(QStringLiteral("same_c"), 300, 1500, 6);
    for (const char* name : studyFiles) {
        const QString file = QString::fromLatin1(name);
        EXPECT_TRUE(readAll(a + "/" + file) == readAll(b + "/" + file)) << name;
    }
    EXPECT_NE(readAll(a + "/data/spring11.obs"), readAll(c + "/data/spring11.obs"));
    EXPECT_TRUE(QDir(a + "/output").exists());
}

// The committed example study is what the command in examples/README.md writes.
TEST(StudyGenerator, ExampleStudyIsTheGeneratorsOutput) {
    // These arguments (400 fish, 2000 rows, seed 11, tag-id order) must reproduce the committed
    // files exactly.
    const QString folder = write(QStringLiteral("example"), 400, 2000, 11, Order::TagId);
    const QString examples = QStringLiteral(ZANDOR_EXAMPLES);
    for (const char* name : studyFiles) {
        const QString file = QString::fromLatin1(name);
        const std::string committed = readAll(examples + "/" + file);
        const std::string written = readAll(folder + "/" + file);
        EXPECT_TRUE(committed == written) << name << " differs (" << committed.size() << " and "
                                          << written.size() << " bytes): regenerate the example";
    }
}

TEST(StudyGenerator, RunConfigurationNamesTheStudy) {
    // A small study of 50 fish, 200 rows and seed 1 is enough to read back the configuration.
    const QString folder = write(QStringLiteral("config"), 50, 200, 1);
    ZandorSettings settings;
    ASSERT_TRUE(readRunConfig(folder, settings));

    EXPECT_EQ(settings.runCount(), 1);
    EXPECT_EQ(settings.runFile(0, ZandorSettings::TagKind), "spring11.tag");
    EXPECT_EQ(settings.runFile(0, ZandorSettings::ObsKind), "spring11.obs");
    EXPECT_EQ(settings.runFile(0, ZandorSettings::RecapKind), "none");
    EXPECT_EQ(settings.runFile(0, ZandorSettings::MortKind), "none");
    // The order of the history field codes matches the truth columns, which the truth test reads
    // in the same order.
    EXPECT_EQ(settings.getList(ZandorSettings::HistField),
              (std::vector<std::string>{"uk", "pf", "mr", "es"}));
    EXPECT_EQ(settings.getInt(ZandorSettings::NumMainSites), 4);
    EXPECT_EQ(settings.getString(ZandorSettings::OutputFormat), "DRAVO2");
    EXPECT_TRUE(settings.getBool(ZandorSettings::LengthCovSwitch));
    EXPECT_EQ(settings.getString(ZandorSettings::DataDir), "data");
    EXPECT_EQ(settings.getString(ZandorSettings::OutputDir), "output");
}

namespace {

// The tagging rows of each run of a study in `folder`, without their headers.
std::vector<std::vector<std::string>> tagRowsOfRuns(const QString& folder, int runs) {
    // Returns one vector per run, in run order. The first line of each tagging file is dropped as
    // its header.
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < runs; ++r) {
        std::vector<std::string> lines = zandor_test::textLines(
            readAll(folder + "/data/" + QString::fromStdString(StudyGenerator::runNameOf(r, runs)) +
                    ".tag"));
        if (!lines.empty())
            lines.erase(lines.begin());
        rows.push_back(lines);
    }
    return rows;
}

} // namespace

// Each fish's truth row follows from its interrogation rows as the sites configuration
// reads them: 0 without a row at the site, 2 with a row on a sample detector, else 1; in
// every shape of study.
TEST(StudyGenerator, TruthAgreesWithTheRowsAndTheSitesConfiguration) {
    struct Shape {
        Order order;
        int runs;
        long long fish;
    };
    // Both tag orders with one run, plus a three-run study in release order, with 4000 fish per
    // run for the single-run shapes and 1500 per run otherwise.
    for (const Shape& shape : {Shape{Order::TagId, 1, 4000}, Shape{Order::Release, 1, 4000},
                               Shape{Order::Release, 3, 1500}}) {
        SCOPED_TRACE(std::to_string(shape.runs) + " runs, " +
                     (shape.order == Order::Release ? "release order" : "tag-id order"));
        // Each run requests five rows per fish.
        const long long fish = shape.fish, rows = fish * 5;
        const QString folder = freshFolder(QStringLiteral("truth"));
        StudyGenerator generator(fish, rows, 77, shape.order, shape.runs);
        ASSERT_TRUE(generator.write(folder));

        SitesConfig sites;
        ASSERT_TRUE(sites.load(folder + "/sites_config.txt"));
        ASSERT_EQ(sites.sites().size(), 4u);
        ASSERT_EQ(sites.releaseSites().size(), 1u);

        const char* const codes[] = {"uk", "pf", "mr", "es"};
        // Maps each tag id to a four-character code string, one character per site in the order of
        // codes; it spans all runs, so a tag reused across runs is caught.
        std::map<std::string, std::string> seen; // tag id -> expected codes, "0000" at first
        std::map<std::string, std::string> lengths;
        std::size_t obsRows = 0;
        const auto tagRuns = tagRowsOfRuns(folder, shape.runs);
        for (int r = 0; r < shape.runs; ++r) {
            const QString run = QString::fromStdString(StudyGenerator::runNameOf(r, shape.runs));
            const std::vector<std::string>& tagLines = tagRuns[std::size_t(r)];
            const std::vector<std::string> obsLines =
                zandor_test::textLines(readAll(folder + "/data/" + run + ".obs"));
            // Each run's tagging file holds exactly fish rows once its header is gone.
            ASSERT_EQ(tagLines.size(), std::size_t(fish));
            std::string previousRelease;
            for (const std::string& line : tagLines) {
                const std::vector<std::string> parts = fields(line, ',');
                // Field 0 is the tag id, field 1 the release time and field 6 the length, which
                // the truth rows must repeat.
                ASSERT_EQ(parts.size(), 7u) << line;
                ASSERT_EQ(seen.count(parts[0]), 0u) << parts[0] << " tagged twice";
                seen[parts[0]] = "0000";
                lengths[parts[0]] = parts[6];
                if (shape.order == Order::Release) {
                    // Release times are compared as text, which holds each file to non-decreasing
                    // order.
                    ASSERT_LE(previousRelease, parts[1]) << "not in release order: " << line;
                    previousRelease = parts[1];
                }
            }
            std::string previous;
            // Index 0 is the header. Each row has four fields: tag id, site, time, and a detector
            // key passed to findDetector.
            for (std::size_t i = 1; i < obsLines.size(); ++i) {
                const std::vector<std::string> parts = fields(obsLines[i], ',');
                ASSERT_EQ(parts.size(), 4u) << obsLines[i];
                // previous is reset per run, so sorting by tag id is required within each file
                // only.
                ASSERT_LE(previous, parts[0]) << "rows not sorted by tag id at line " << i + 1;
                previous = parts[0];
                ASSERT_EQ(seen.count(parts[0]), 1u) << parts[0] << " is not tagged";
                const Site* site = sites.findSite(parts[1]);
                ASSERT_NE(site, nullptr) << obsLines[i];
                const double time = DateTime(parts[2]).value();
                // The detector is looked up at the row's time, so a row outside every detector's
                // period finds none and fails.
                const DetectorSpec* detector = sites.findDetector(parts[1], parts[3], time);
                ASSERT_NE(detector, nullptr) << obsLines[i];
                int column = 0;
                // column becomes the site's position in codes; 4 means the site is not one of the
                // four, which fails the assertion.
                while (column < 4 && site->code != codes[column])
                    ++column;
                ASSERT_LT(column, 4);
                char& code = seen[parts[0]][std::size_t(column)];
                // A sample-detector row always sets '2', while other rows only raise '0' to '1'.
                // For example, a pf row on an ordinary detector followed by one on a sample
                // detector gives "0200", and the reverse order also stays "0200".
                if (detector->type == EventType::S)
                    code = '2';
                else if (code == '0')
                    code = '1';
                ++obsRows;
            }
        }
        // rowsWritten must equal the rows read back and lie strictly within 10% of the request.
        // For example, 4000 fish gives 20000 rows, bounded by 18000 and 22000, and three runs of
        // 1500 fish give 22500, bounded by 20250 and 24750.
        ASSERT_EQ(obsRows, std::size_t(generator.rowsWritten()));
        EXPECT_GT(generator.rowsWritten(), rows * shape.runs * 9 / 10);
        EXPECT_LT(generator.rowsWritten(), rows * shape.runs * 11 / 10);

        const std::vector<std::string> truthLines =
            zandor_test::textLines(readAll(folder + "/truth.txt"));
        std::size_t rowsRead = 0, detected = 0, sampled = 0, atFirstSite = 0;
        for (const std::string& line : truthLines) {
            if (line.empty() || line[0] == '#')
                continue;
            ++rowsRead;
            // A truth row has seven space-separated fields: tag id, "1", the four site codes, then
            // the length.
            const std::vector<std::string> parts = fields(line, ' ');
            ASSERT_EQ(parts.size(), 7u) << line;
            ASSERT_EQ(seen.count(parts[0]), 1u) << line;
            EXPECT_EQ(parts[1], "1");
            const std::string expected = seen[parts[0]];
            EXPECT_EQ(parts[2] + parts[3] + parts[4] + parts[5], expected) << line;
            EXPECT_EQ(parts[6], lengths[parts[0]]);
            // These totals are checked against the generator's own counts and shares below.
            detected += expected != "0000" ? 1 : 0;
            sampled += expected.find('2') != std::string::npos ? 1 : 0;
            atFirstSite += expected[0] != '0' ? 1 : 0;
            // Nothing after a removal.
            const std::size_t removed = expected.find('2');
            // Once a fish has a '2', every later code must be '0'.
            if (removed != std::string::npos) {
                EXPECT_EQ(expected.find_first_not_of('0', removed + 1), std::string::npos) << line;
            }
        }
        const std::size_t allFish = std::size_t(fish * shape.runs);
        EXPECT_EQ(rowsRead, allFish);
        EXPECT_EQ(detected, std::size_t(generator.fishDetected()));
        EXPECT_EQ(sampled, std::size_t(generator.fishSampled()));
        EXPECT_GT(sampled, 0u);
        // Fewer than three quarters of all fish may have any detection.
        EXPECT_LT(detected, allFish * 3 / 4); // many fish are never detected
        // Seen at the first site: survival times detection there, within about 5 standard
        // errors.
        const double expectedShare = StudyGenerator::survival[0] * StudyGenerator::detection[0];
        // The tolerance is an absolute 0.04 on the share of fish seen at the first site.
        EXPECT_NEAR(double(atFirstSite) / double(allFish), expectedShare, 0.04);
    }
}

// Release order and tag-id order are one study: the same interrogation rows and truth, and
// the same tagging rows, in release order in one and sorted in the other.
TEST(StudyGenerator, ReleaseOrderOnlyReordersTheTaggingFile) {
    // One seed (9), with 3000 fish and 15000 rows, is written in both orders.
    const QString byRelease = write(QStringLiteral("by_release"), 3000, 15000, 9);
    const QString byTag = write(QStringLiteral("by_tag"), 3000, 15000, 9, Order::TagId);
    for (const char* name : {"sites_config.txt", "study.zdc", "data/spring11.obs"})
        EXPECT_TRUE(readAll(byRelease + "/" + name) == readAll(byTag + "/" + name)) << name;
    std::vector<std::string> truthA = zandor_test::textLines(readAll(byRelease + "/truth.txt"));
    std::vector<std::string> truthB = zandor_test::textLines(readAll(byTag + "/truth.txt"));
    ASSERT_FALSE(truthA.empty());
    ASSERT_FALSE(truthB.empty());
    // The first truth line records the generator's arguments, so it differs by tag order and is
    // dropped before the truth rows are compared.
    EXPECT_NE(truthA.front().find("--tag-order release"), std::string::npos) << truthA.front();
    EXPECT_NE(truthB.front().find("--tag-order tagid"), std::string::npos) << truthB.front();
    truthA.erase(truthA.begin());
    truthB.erase(truthB.begin());
    EXPECT_TRUE(truthA == truthB);

    std::vector<std::string> released = tagRowsOfRuns(byRelease, 1).front();
    std::vector<std::string> sorted = tagRowsOfRuns(byTag, 1).front();
    ASSERT_EQ(released.size(), 3000u);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    // Release times are drawn apart from the tag ids: far from sorted.
    std::size_t descents = 0;
    for (std::size_t i = 1; i < released.size(); ++i)
        descents += released[i] < released[i - 1] ? 1 : 0;
    EXPECT_GT(descents, released.size() / 3);
    // Once sorted, the release-order rows must be exactly the tag-id-order rows, so only the order
    // differs.
    std::sort(released.begin(), released.end());
    EXPECT_TRUE(released == sorted);
}

// Several release groups: one run each in the run configuration, combined or not, a week
// apart, tag ids never shared; the first group is the study of one run.
TEST(StudyGenerator, SeveralRunsInOneConfiguration) {
    // All three studies use 800 fish, 4000 rows and seed 4, so the first of three separate runs
    // can be compared with the single-run study.
    const QString single = write(QStringLiteral("single"), 800, 4000, 4);
    const QString separate = write(QStringLiteral("separate"), 800, 4000, 4, Order::Release, 3);
    const QString combined =
        write(QStringLiteral("combined"), 800, 4000, 4, Order::Release, 3, true);
    // The suffix is the 1-based run number, zero-padded: run 3 of 3 is "_03", of 100 is "_003",
    // and run 1000 of 1000 is "_1000". A single run has no suffix.
    EXPECT_EQ(StudyGenerator::runNameOf(0, 1), "spring11");
    EXPECT_EQ(StudyGenerator::runNameOf(2, 3), "spring11_03");
    EXPECT_EQ(StudyGenerator::runNameOf(2, 100), "spring11_003");
    EXPECT_EQ(StudyGenerator::runNameOf(999, 1000), "spring11_1000");
    EXPECT_EQ(readAll(single + "/data/spring11.tag"), readAll(separate + "/data/spring11_01.tag"));
    EXPECT_EQ(readAll(single + "/data/spring11.obs"), readAll(separate + "/data/spring11_01.obs"));
    // Combining changes only the configuration, so the data and truth files have the same line
    // counts either way.
    for (const char* name : {"data/spring11_02.tag", "data/spring11_03.obs", "truth.txt"})
        EXPECT_EQ(zandor_test::textLines(readAll(separate + "/" + name)).size(),
                  zandor_test::textLines(readAll(combined + "/" + name)).size())
            << name;

    const auto runs = tagRowsOfRuns(separate, 3);
    std::string lastTag;
    // After sorting, each run's first row must come after the previous run's last tag id, so tag
    // ids rise from run to run and are never shared.
    for (std::size_t r = 0; r < runs.size(); ++r) {
        std::vector<std::string> rows = runs[r];
        ASSERT_EQ(rows.size(), 800u);
        std::sort(rows.begin(), rows.end());
        EXPECT_LT(lastTag, rows.front()) << "run " << r + 1 << " shares tag ids";
        lastTag = fields(rows.back(), ',')[0];
        // runs[r] is unsorted, in release order, so its first row holds the run's earliest
        // release, which must fall on the expected day a week after the previous run's.
        const std::string firstDay = r == 0 ? "2011-04-12" : r == 1 ? "2011-04-19" : "2011-04-26";
        EXPECT_EQ(fields(runs[r].front(), ',')[1].substr(0, 10), firstDay) << "run " << r + 1;
    }

    // Both studies configure three runs named by runNameOf, and GroupRuns is set only for the
    // combined one.
    for (const QString& folder : {separate, combined}) {
        ZandorSettings settings;
        ASSERT_TRUE(readRunConfig(folder, settings));
        ASSERT_EQ(settings.runCount(), 3);
        for (int r = 0; r < 3; ++r) {
            const std::string run = StudyGenerator::runNameOf(r, 3);
            EXPECT_EQ(settings.runName(r), run);
            EXPECT_EQ(settings.runFile(r, ZandorSettings::TagKind), run + ".tag");
            EXPECT_EQ(settings.runFile(r, ZandorSettings::ObsKind), run + ".obs");
        }
        EXPECT_EQ(settings.getBool(ZandorSettings::GroupRuns), folder == combined);
    }
}

// Unknown-coil rows: every row of the study of half the rows, each followed by its copy on a
// coil that no interrogation site has; the truth is that study's, and warnings are on.
TEST(StudyGenerator, UnknownCoilRowsFollowEveryRowAndLeaveTheTruth) {
    // The plain study requests half the rows of the unknown-coil study, whose every data row is
    // followed by its copy.
    const QString plain = write(QStringLiteral("known_coils"), 2000, 5000, 13);
    const QString folder = freshFolder(QStringLiteral("unknown_coils"));
    StudyGenerator generator(2000, 10000, 13);
    generator.setUnknownCoilRows(true);
    ASSERT_TRUE(generator.write(folder));

    const std::vector<std::string> rows =
        zandor_test::textLines(readAll(folder + "/data/spring11.obs"));
    const std::vector<std::string> plainRows =
        zandor_test::textLines(readAll(plain + "/data/spring11.obs"));
    ASSERT_GT(plainRows.size(), 4000u);
    // The header is not doubled, so there are 2n − 1 lines for n plain lines, and rowsWritten
    // counts only data rows: 2(n − 1).
    ASSERT_EQ(rows.size(), 2 * plainRows.size() - 1);
    EXPECT_EQ(rows.front(), plainRows.front());
    EXPECT_EQ(generator.rowsWritten(), 2 * (static_cast<long long>(plainRows.size()) - 1));

    SitesConfig sites;
    ASSERT_TRUE(sites.load(folder + "/sites_config.txt"));
    for (std::size_t i = 1; i < plainRows.size(); ++i) {
        const std::string& known = rows[2 * i - 1];
        const std::string& unknown = rows[2 * i];
        ASSERT_EQ(known, plainRows[i]) << "row " << 2 * i;
        std::vector<std::string> parts = fields(known, ',');
        ASSERT_EQ(parts.size(), 4u) << known;
        // The copy differs only in its fourth field, which no detector of the row's site matches
        // at the row's time.
        parts[3] = StudyGenerator::unknownCoil;
        ASSERT_EQ(unknown, parts[0] + "," + parts[1] + "," + parts[2] + "," + parts[3]);
        ASSERT_EQ(sites.findDetector(parts[1], parts[3], DateTime(parts[2]).value()), nullptr)
            << unknown;
    }

    std::vector<std::string> truth = zandor_test::textLines(readAll(folder + "/truth.txt"));
    std::vector<std::string> plainTruth = zandor_test::textLines(readAll(plain + "/truth.txt"));
    ASSERT_FALSE(truth.empty());
    ASSERT_FALSE(plainTruth.empty());
    EXPECT_NE(truth.front().find("--rows 10000 --seed 13 --tag-order release --unknown-coil"),
              std::string::npos)
        << truth.front();
    truth.erase(truth.begin());
    plainTruth.erase(plainTruth.begin());
    // Once the argument line is dropped, the truth must equal the plain study's truth, so the
    // extra rows change no fish's history.
    EXPECT_TRUE(truth == plainTruth);

    ZandorSettings settings, plainSettings;
    ASSERT_TRUE(readRunConfig(folder, settings));
    ASSERT_TRUE(readRunConfig(plain, plainSettings));
    // Warnings are on only in the unknown-coil study's configuration.
    EXPECT_TRUE(settings.getBool(ZandorSettings::Warnings));
    EXPECT_FALSE(plainSettings.getBool(ZandorSettings::Warnings));
}
