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

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const studyFiles[] = {"sites_config.txt", "study.zdc", "data/spring11.tag",
                                  "data/spring11.obs", "truth.txt"};

QString freshFolder(const QString& name) {
    const QString path = zandor_test::scratchFolder() + QStringLiteral("/") + name;
    QDir(path).removeRecursively();
    return path;
}

std::string readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::string("(missing)");
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::vector<std::string> fields(const std::string& line, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

QString write(const QString& name, long long fish, long long rows, std::uint64_t seed) {
    const QString folder = freshFolder(name);
    StudyGenerator generator(fish, rows, seed);
    EXPECT_TRUE(generator.write(folder)) << generator.errorText().toLatin1().constData();
    return folder;
}

} // namespace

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
    const QString folder = write(QStringLiteral("example"), 400, 2000, 11);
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
    const QString folder = write(QStringLiteral("config"), 50, 200, 1);
    ZandorSettings settings;
    settings.registerKeys();
    settings.setFixedDefaults();
    settings.setDefaults(true);
    settings.clearUnfixed();
    const QByteArray path = QFile::encodeName(folder + "/study.zdc");
    ASSERT_TRUE(settings.readXmlFile(std::string(path.constData(), std::size_t(path.size()))));
    settings.setDefaults(false);

    EXPECT_EQ(settings.runCount(), 1);
    EXPECT_EQ(settings.runFile(0, ZandorSettings::TagKind), "spring11.tag");
    EXPECT_EQ(settings.runFile(0, ZandorSettings::ObsKind), "spring11.obs");
    EXPECT_EQ(settings.runFile(0, ZandorSettings::RecapKind), "none");
    EXPECT_EQ(settings.runFile(0, ZandorSettings::MortKind), "none");
    EXPECT_EQ(settings.getList(ZandorSettings::HistField),
              (std::vector<std::string>{"uk", "pf", "mr", "es"}));
    EXPECT_EQ(settings.getInt(ZandorSettings::NumMainSites), 4);
    EXPECT_EQ(settings.getString(ZandorSettings::OutputFormat), "DRAVO2");
    EXPECT_TRUE(settings.getBool(ZandorSettings::LengthCovSwitch));
    EXPECT_EQ(settings.getString(ZandorSettings::DataDir), "data");
    EXPECT_EQ(settings.getString(ZandorSettings::OutputDir), "output");
}

// Each fish's truth row follows from its interrogation rows as the sites configuration
// reads them: 0 without a row at the site, 2 with a row on a sample detector, else 1.
TEST(StudyGenerator, TruthAgreesWithTheRowsAndTheSitesConfiguration) {
    const long long fish = 4000, rows = 20000;
    const QString folder = freshFolder(QStringLiteral("truth"));
    StudyGenerator generator(fish, rows, 77);
    ASSERT_TRUE(generator.write(folder));

    SitesConfig sites;
    ASSERT_TRUE(sites.load(folder + "/sites_config.txt"));
    ASSERT_EQ(sites.sites().size(), 4u);
    ASSERT_EQ(sites.releaseSites().size(), 1u);

    const std::vector<std::string> tagLines =
        zandor_test::textLines(readAll(folder + "/data/spring11.tag"));
    const std::vector<std::string> obsLines =
        zandor_test::textLines(readAll(folder + "/data/spring11.obs"));
    ASSERT_EQ(tagLines.size(), std::size_t(fish) + 1);
    ASSERT_EQ(obsLines.size(), std::size_t(generator.rowsWritten()) + 1);
    EXPECT_GT(generator.rowsWritten(), rows * 9 / 10);
    EXPECT_LT(generator.rowsWritten(), rows * 11 / 10);

    const char* const codes[] = {"uk", "pf", "mr", "es"};
    std::map<std::string, std::string> seen; // tag id -> expected codes, "0000" at first
    std::map<std::string, std::string> lengths;
    for (std::size_t i = 1; i < tagLines.size(); ++i) {
        const std::vector<std::string> parts = fields(tagLines[i], ',');
        ASSERT_EQ(parts.size(), 7u) << tagLines[i];
        seen[parts[0]] = "0000";
        lengths[parts[0]] = parts[6];
    }
    std::string previous;
    for (std::size_t i = 1; i < obsLines.size(); ++i) {
        const std::vector<std::string> parts = fields(obsLines[i], ',');
        ASSERT_EQ(parts.size(), 4u) << obsLines[i];
        ASSERT_LE(previous, parts[0]) << "rows not sorted by tag id at line " << i + 1;
        previous = parts[0];
        ASSERT_EQ(seen.count(parts[0]), 1u) << parts[0] << " is not tagged";
        const Site* site = sites.findSite(parts[1]);
        ASSERT_NE(site, nullptr) << obsLines[i];
        const double time = DateTime(parts[2]).value();
        const DetectorSpec* detector = sites.findDetector(parts[1], parts[3], time);
        ASSERT_NE(detector, nullptr) << obsLines[i];
        int column = 0;
        while (column < 4 && site->code != codes[column])
            ++column;
        ASSERT_LT(column, 4);
        char& code = seen[parts[0]][std::size_t(column)];
        if (detector->type == EventType::S)
            code = '2';
        else if (code == '0')
            code = '1';
    }

    const std::vector<std::string> truthLines =
        zandor_test::textLines(readAll(folder + "/truth.txt"));
    std::size_t rowsRead = 0, detected = 0, sampled = 0, atFirstSite = 0;
    for (const std::string& line : truthLines) {
        if (line.empty() || line[0] == '#')
            continue;
        ++rowsRead;
        const std::vector<std::string> parts = fields(line, ' ');
        ASSERT_EQ(parts.size(), 7u) << line;
        ASSERT_EQ(seen.count(parts[0]), 1u) << line;
        EXPECT_EQ(parts[1], "1");
        const std::string expected = seen[parts[0]];
        EXPECT_EQ(parts[2] + parts[3] + parts[4] + parts[5], expected) << line;
        EXPECT_EQ(parts[6], lengths[parts[0]]);
        detected += expected != "0000" ? 1 : 0;
        sampled += expected.find('2') != std::string::npos ? 1 : 0;
        atFirstSite += expected[0] != '0' ? 1 : 0;
        // Nothing after a removal.
        const std::size_t removed = expected.find('2');
        if (removed != std::string::npos) {
            EXPECT_EQ(expected.find_first_not_of('0', removed + 1), std::string::npos) << line;
        }
    }
    EXPECT_EQ(rowsRead, std::size_t(fish));
    EXPECT_EQ(detected, std::size_t(generator.fishDetected()));
    EXPECT_EQ(sampled, std::size_t(generator.fishSampled()));
    EXPECT_GT(sampled, 0u);
    EXPECT_LT(detected, std::size_t(fish) * 3 / 4); // many fish are never detected
    // Seen at the first site: survival times detection there, within about 5 standard errors.
    const double expectedShare = StudyGenerator::survival[0] * StudyGenerator::detection[0];
    EXPECT_NEAR(double(atFirstSite) / double(fish), expectedShare, 0.04);
}
