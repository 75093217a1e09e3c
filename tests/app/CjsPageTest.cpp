// The Cormack-Jolly-Seber page: its report tables read back cell by cell, the CSV and
// covariance export texts, the one-table and final-product variants, and what the page
// shows for a file it cannot estimate from.
#include "common/ResultsPageTest.h"

#include "app/results/CjsPage.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "results/CjsEstimates.h"
#include "results/CjsStatistics.h"
#include "results/DravoData.h"
#include "results/ErrorObject.h"
#include "results/NumberFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>

namespace {

// The estimates of one population of a fixture, as the page's cells and the CSV write them.
struct Expected {
    // Reads the fixture straight from its file and runs the estimator on the population at that
    // index (0 is north and 1 is south in two_populations); k is the file's number of periods.
    explicit Expected(const QString& path, int population) {
        std::ifstream in(QFile::encodeName(path).toStdString());
        data = std::make_unique<dravo::DravoData>(in, "x");
        k = data->numPeriods();
        const CjsStatistics statistics(data->population(population), k);
        estimates = std::make_unique<CjsEstimates>(statistics);
    }
    double variance(int index) const { return estimates->cov(index, index); }
    // Writes the estimate to four decimals, followed by its standard error in brackets, the square
    // root of the variance. North's first survival, 0.951923 with variance 0.00695284, gives
    // "0.9519 (0.0834)".
    QString cell(double estimate, double variance) const {
        return QString::number(estimate, 'f', 4) + " (" +
               QString::number(std::sqrt(variance), 'f', 4) + ")";
    }
    // phiIndex and pIndex give each estimate's slot in the covariance matrix, whose diagonal holds
    // its variance.
    QString phi(int i) const { return cell(estimates->phi(i), variance(estimates->phiIndex(i))); }
    QString p(int j) const { return cell(estimates->p(j), variance(estimates->pIndex(j))); }
    // Multiplies survivals 1 to k-1, leaving the last one out. For north with k 3, 0.951923 ×
    // 0.985859 = 0.938462, the CSV's overall_s. With k below 2 the result stays 1.
    double product() const {
        double value = 1;
        for (int i = 1; i < k; ++i)
            value *= estimates->phi(i);
        return value;
    }
    QString productCell() const { return cell(product(), estimates->productVariance(1, k - 1)); }

    std::unique_ptr<dravo::DravoData> data;
    std::unique_ptr<CjsEstimates> estimates;
    int k = 0;
};

} // namespace

class CjsPageTest : public ResultsPageTest {
protected:
    void showCjs(ResultsManagerImpl& window, const QString& group) {
        window.setGroup(group);
        child<QTabWidget>(&window, "tabWidget")->setCurrentWidget(&page<CjsPage>(window));
    }
    // The fixture's own file, which Expected reads apart from the copy that the window reads.
    QString cjsFixture() const { return fixture("results/two_populations.ch"); }
};

TEST_F(CjsPageTest, SeparateTablesNameTheReachesAndHoldEveryEstimate) {
    // The window finds a group's capture histories and run info as out/<group>.ch and
    // out/<group>.cfg.
    copyFixture("results/two_populations.ch", "out/two_populations.ch");
    copyFixture("results/two_populations.cfg", "out/two_populations.cfg");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showCjs(window, "two_populations");
    EXPECT_FALSE(page<CjsPage>(window).isStale());

    const QString report = page<CjsPage>(window).text();
    // The report's text opens with its heading, the validity note, the data title and the file's
    // absolute path, all before the first table's title.
    EXPECT_TRUE(report.startsWith("Cormack/Jolly-Seber Estimates for \"two_populations\"\n"
                                  "(Cormack 1964, Jolly 1965, Seber 1965)\n"
                                  "Note: This report is only valid for juvenile life cycle data. "
                                  "Survival estimates to adult migration sites are not valid.\n"
                                  "Data: two populations over three reaches\n"
                                  "File: " +
                                  workPath("out/two_populations.ch") + "\nSurvival Probabilities"))
        << report.toStdString();
    EXPECT_TRUE(report.contains("\nCapture Probabilities\n"));
    EXPECT_TRUE(report.contains("\nFinal Product (lambda)\n"));

    const std::vector<QTextTable*> tables =
        ::tables(child<QTextEdit>(&window, "cjsTextEdit")->document());
    // Three tables in order: survivals, capture probabilities and final product.
    ASSERT_EQ(tables.size(), 3u);
    const Expected north(cjsFixture(), 0), south(cjsFixture(), 1);

    // Sites A, B, C with two main sites and no release site: C is named nowhere.
    QTextTable* survival = tables[0];
    ASSERT_EQ(survival->rows(), 3);
    // The columns are Population, the two reaches, and the overall survival from release to B,
    // which holds productCell rather than another phi.
    ASSERT_EQ(survival->columns(), 4);
    EXPECT_EQ(rowTexts(survival, 0), QStringList({"Population", "Rel-A", "A-B", "Rel-B"}));
    EXPECT_EQ(rowTexts(survival, 1),
              QStringList({"north", north.phi(1), north.phi(2), north.productCell()}));
    EXPECT_EQ(rowTexts(survival, 2),
              QStringList({"south", south.phi(1), south.phi(2), south.productCell()}));

    QTextTable* capture = tables[1];
    ASSERT_EQ(capture->rows(), 3);
    ASSERT_EQ(capture->columns(), 3);
    EXPECT_EQ(rowTexts(capture, 0), QStringList({"Population", "A", "B"}));
    // The capture columns hold p(2) and p(3) under the names of sites A and B.
    EXPECT_EQ(rowTexts(capture, 1), QStringList({"north", north.p(2), north.p(3)}));
    EXPECT_EQ(rowTexts(capture, 2), QStringList({"south", south.p(2), south.p(3)}));

    QTextTable* product = tables[2];
    ASSERT_EQ(product->rows(), 3);
    ASSERT_EQ(product->columns(), 2);
    EXPECT_EQ(rowTexts(product, 0), QStringList({"Population", "Final Product"}));
    // The final-product cell is the estimator's phi(3), not the product() that Expected computes.
    EXPECT_EQ(rowTexts(product, 1), QStringList({"north", north.phi(3)}));
    EXPECT_EQ(rowTexts(product, 2), QStringList({"south", south.phi(3)}));

    // Header cells are shaded, estimates in the data-cell format.
    EXPECT_EQ(survival->cellAt(0, 1).format().background().color(), QColor("#CCFFFF"));
    // Both the header row and the population column are shaded; data cells have a left padding of
    // 4.
    EXPECT_EQ(survival->cellAt(1, 0).format().background().color(), QColor("#CCFFFF"));
    EXPECT_EQ(survival->cellAt(1, 1).format().toTableCellFormat().leftPadding(), 4);
}

TEST_F(CjsPageTest, ExportsHoldTheCsvAndTheCovarianceText) {
    copyFixture("results/two_populations.ch", "out/two_populations.ch");
    copyFixture("results/two_populations.cfg", "out/two_populations.cfg");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showCjs(window, "two_populations");

    const QStringList csv = page<CjsPage>(window).csvText().split('\n');
    ASSERT_EQ(csv.size(), 4); // head, two populations, the empty text after the last line end
    EXPECT_EQ(csv[0], "population,s1,s1_se,s2,s2_se,p1,p1_se,p2,p2_se,final_product,"
                      "final_product_se,overall_s,overall_s_se");
    const Expected north(cjsFixture(), 0);
    const CjsEstimates& e = *north.estimates;
    // Each figure and its standard error are written with 12 digits, as formatNumber and
    // formatSqrt produce them.
    auto value = [](double x, double variance) {
        return "," + QString::fromLatin1(formatNumber(x, 12).c_str()) + "," +
               QString::fromLatin1(formatSqrt(variance, 12).c_str());
    };
    // The CSV's order differs from the matrix's: s1 and s2 are slots 0 and 1, p1 and p2 are slots
    // 3 and 4, and the final product is slot 2. With k 3 the matrix therefore runs phi(1), phi(2),
    // phi(3), p(2), p(3).
    const QString northLine = "north" + value(e.phi(1), e.cov(0, 0)) +
                              value(e.phi(2), e.cov(1, 1)) + value(e.p(2), e.cov(3, 3)) +
                              value(e.p(3), e.cov(4, 4)) + value(e.phi(3), e.cov(2, 2)) +
                              value(north.product(), e.productVariance(1, 2));
    EXPECT_EQ(csv[1], northLine);
    // South is checked exactly in the hand-worked test.
    EXPECT_TRUE(csv[2].startsWith("south,"));
    EXPECT_EQ(csv[3], "");

    const QStringList covariance = page<CjsPage>(window).covarianceText().split('\n');
    ASSERT_GE(covariance.size(), 17);
    EXPECT_EQ(covariance[0], "Covariance Matrix Report for \"two_populations\"");
    EXPECT_EQ(covariance[1], "");
    EXPECT_EQ(covariance[2], "Covariance Matrix for population \"north\"");
    EXPECT_EQ(covariance[3], "");
    QStringList firstRow;
    // Row 0 of north's matrix: five values with eight decimals, joined by commas.
    for (int column = 0; column < 5; ++column)
        firstRow.append(QString::number(e.cov(0, column), 'f', 8));
    EXPECT_EQ(covariance[4], firstRow.join(','));
    EXPECT_EQ(covariance[4].count(','), 4);
    EXPECT_EQ(covariance[9], "");
    EXPECT_EQ(covariance[10], "Covariance Matrix for population \"south\"");

    // The Data menu saves both through the save dialog, proposed in the output folder.
    prompts.answerFile(workPath("saved.csv"));
    // The queued answer is the path the save dialog returns. last() records what the dialog was
    // asked: the proposed file, in the output folder and named after the group, and the filter.
    child<QAction>(&window, "actionCJS_Data")->trigger();
    EXPECT_EQ(prompts.last().file.dir, workPath("out") + "/two_populations_cjs_data.csv");
    EXPECT_EQ(prompts.last().file.filter, "CSV (*.csv)");
    prompts.answerFile(workPath("saved.txt"));
    child<QAction>(&window, "actionCovariance_matrix")->trigger();
    EXPECT_EQ(prompts.last().file.dir, workPath("out") + "/two_populations_covar.txt");
    EXPECT_EQ(prompts.last().file.filter, "Text (*.txt)");

    QFile csvFile(workPath("saved.csv")), covarianceFile(workPath("saved.txt"));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly | QIODevice::Text));
    // The saved files hold the export texts exactly.
    EXPECT_EQ(QString::fromLatin1(csvFile.readAll()), page<CjsPage>(window).csvText());
    ASSERT_TRUE(covarianceFile.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromLatin1(covarianceFile.readAll()),
              page<CjsPage>(window).covarianceText());
}

// A population name holding a comma is quoted as CSV readers expect (RFC 4180), so that no
// later column shifts; a name without one stays exactly as it is.
TEST_F(CjsPageTest, CsvQuotesPopulationNamesThatHoldCommas) {
    // No .cfg is copied here; the CSV is written without run info.
    copyFixture("results/names_with_commas.ch", "out/names_with_commas.ch");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showCjs(window, "names_with_commas");
    const QStringList csv = page<CjsPage>(window).csvText().split('\n');
    ASSERT_EQ(csv.size(), 4);
    const QString north = "\"north,bank\",0.951923076923,";
    EXPECT_TRUE(csv[1].startsWith(north)) << csv[1].toStdString();
    // This row has one comma more than the head, the one inside the quotes, while south keeps the
    // head's count.
    EXPECT_EQ(csv[1].count(','), csv[0].count(',') + 1); // the one inside the quotes
    EXPECT_TRUE(csv[2].startsWith("south,0.875000000000,")) << csv[2].toStdString();
    EXPECT_EQ(csv[2].count(','), csv[0].count(','));
}

// The figures worked by hand from the counts of the fixture's north population (R 13, 9, 7;
// r 12, 8, 5; m 9, 8; z 3, 3) and of the south population (R 8, 5, 5; r 7, 5, 3; m 5, 5;
// z 2, 2), so that the page and its exports are checked against more than the estimator.
TEST_F(CjsPageTest, ExportsHoldTheFiguresWorkedByHand) {
    copyFixture("results/two_populations.ch", "out/two_populations.ch");
    copyFixture("results/two_populations.cfg", "out/two_populations.cfg");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showCjs(window, "two_populations");
    const QStringList csv = page<CjsPage>(window).csvText().split('\n');
    ASSERT_EQ(csv.size(), 4);
    // Each standard error here is the square root of a diagonal entry below: 0.083383694576² ≈
    // 0.00695284, 0.149534543079² ≈ 0.02236058, and 0.162077944848² ≈ 0.02626926.
    EXPECT_EQ(csv[1], "north,0.951923076923,0.083383694576,0.985858585859,0.149534543079,"
                      "0.727272727273,0.134281626523,0.655737704918,0.162077944848,"
                      "0.714285714286,0.170746944191,0.938461538462,0.142645528944");
    EXPECT_EQ(csv[2], "south,0.875000000000,0.116926793337,1.190476190476,0.207826562130,"
                      "0.714285714286,0.170746944191,0.600000000000,0.219089023002,"
                      "0.600000000000,0.219089023002,1.041666666667,0.229008783998");
    const QStringList covariance = page<CjsPage>(window).covarianceText().split('\n');
    ASSERT_GE(covariance.size(), 9);
    EXPECT_EQ(covariance[4], "0.00695284,-0.00355478,0.00000000,-0.00262238,0.00000000");
    EXPECT_EQ(covariance[5], "-0.00355478,0.02236058,-0.01385281,0.00271586,-0.01167493");
    EXPECT_EQ(covariance[8], "0.00000000,-0.01167493,0.00921411,0.00000000,0.02626926");
    const std::vector<QTextTable*> tables =
        ::tables(child<QTextEdit>(&window, "cjsTextEdit")->document());
    ASSERT_EQ(tables.size(), 3u);
    // The page rounds the same figures to four decimals, so 0.951923076923 (0.083383694576) reads
    // 0.9519 (0.0834). South's capture row holds p1 and p2 from its CSV line.
    EXPECT_EQ(rowTexts(tables[0], 1),
              QStringList({"north", "0.9519 (0.0834)", "0.9859 (0.1495)", "0.9385 (0.1426)"}));
    EXPECT_EQ(rowTexts(tables[1], 2), QStringList({"south", "0.7143 (0.1707)", "0.6000 (0.2191)"}));
}

TEST_F(CjsPageTest, OneTableWithAndWithoutTheFinalProduct) {
    copyFixture("results/two_populations.ch", "out/two_populations.ch");
    copyFixture("results/two_populations.cfg", "out/two_populations.cfg");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showCjs(window, "two_populations");
    const Expected north(cjsFixture(), 0);

    // A click changes the stored OneTableCjs setting, not only the page, and rebuilds the page as
    // one table.
    QTest::mouseClick(child<QCheckBox>(&window, "oneTableCjsCB"), Qt::LeftButton);
    EXPECT_TRUE(ZDSystemSettings::instance().value(ZDSystemSettings::OneTableCjs).toBool());
    // The one table comes under a single title in place of the three.
    EXPECT_TRUE(page<CjsPage>(window).text().contains("\nParameter Estimates\n"));
    std::vector<QTextTable*> tables =
        ::tables(child<QTextEdit>(&window, "cjsTextEdit")->document());
    ASSERT_EQ(tables.size(), 1u);
    QTextTable* table = tables[0];
    ASSERT_EQ(table->rows(), 4);
    // Two header rows plus two populations; the columns are Population, three survival columns,
    // two capture columns and the final product.
    ASSERT_EQ(table->columns(), 7);
    EXPECT_EQ(cellText(table, 0, 1), "Survival");
    EXPECT_EQ(table->cellAt(0, 1).columnSpan(), 3);
    EXPECT_EQ(cellText(table, 0, 4), "Capture Probability");
    EXPECT_EQ(table->cellAt(0, 4).columnSpan(), 2);
    EXPECT_EQ(cellText(table, 0, 6), "Final Product");
    EXPECT_EQ(table->cellAt(0, 6).rowSpan(), 2);
    // (1,0) lies under the Population cell's row span, so cellAt returns that same spanning cell.
    EXPECT_EQ(cellText(table, 1, 0), "Population");
    EXPECT_EQ(table->cellAt(0, 0).rowSpan(), 2);
    EXPECT_EQ(rowTexts(table, 1).mid(1, 5), QStringList({"Rel-A", "A-B", "Rel-B", "A", "B"}));
    // A row runs survivals, then overall survival, then capture probabilities, then the final
    // product.
    EXPECT_EQ(rowTexts(table, 2),
              QStringList({"north", north.phi(1), north.phi(2), north.productCell(), north.p(2),
                           north.p(3), north.phi(3)}));

    // Hiding lambda stores ShowLambda as off and drops the last column along with every mention of
    // the final product, so p(3) becomes the last cell.
    QTest::mouseClick(child<QCheckBox>(&window, "showLambdaCB"), Qt::LeftButton);
    EXPECT_FALSE(ZDSystemSettings::instance().value(ZDSystemSettings::ShowLambda).toBool());
    tables = ::tables(child<QTextEdit>(&window, "cjsTextEdit")->document());
    ASSERT_EQ(tables.size(), 1u);
    table = tables[0];
    ASSERT_EQ(table->columns(), 6);
    EXPECT_FALSE(page<CjsPage>(window).text().contains("Final Product"));
    EXPECT_EQ(cellText(table, 2, 5), north.p(3));

    // Back to separate tables without the final product: two tables.
    QTest::mouseClick(child<QCheckBox>(&window, "oneTableCjsCB"), Qt::LeftButton);
    // With lambda still hidden, separate tables mean survivals and captures only.
    EXPECT_EQ(::tables(child<QTextEdit>(&window, "cjsTextEdit")->document()).size(), 2u);
}

TEST_F(CjsPageTest, HeadsUseTheSitesShortNamesAndTheCodeOfAnUnknownSite) {
    copyFixture("results/two_populations.ch", "out/two_populations.ch");
    copyFixture("results/two_populations.cfg", "out/two_populations.cfg");
    // A sites file that names only A: A's heads use its short name while B keeps its code.
    ASSERT_TRUE(SitesConfig::instance().load(fixture("results/alder_only_sites.txt")));
    ResultsManagerImpl window(nullptr, nullptr, {});
    showCjs(window, "two_populations");
    const std::vector<QTextTable*> tables =
        ::tables(child<QTextEdit>(&window, "cjsTextEdit")->document());
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(rowTexts(tables[0], 0), QStringList({"Population", "Rel-Alder", "Alder-B", "Rel-B"}));
    EXPECT_EQ(rowTexts(tables[1], 0), QStringList({"Population", "Alder", "B"}));
}

// The heads follow the columns of the capture-history file: the release, or the first site
// when the pass released there, then the site of each period.
TEST_F(CjsPageTest, HeadsFollowTheColumnsWhateverTheNumberOfMainSites) {
    copyFixture("results/two_populations.ch", "out/two_populations.ch");
    // The fixture's run info, kept unchanged, from which each case derives its .cfg.
    QFile info(fixture("results/two_populations.cfg"));
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    const QByteArray text = info.readAll();
    ResultsManagerImpl window(nullptr, nullptr, {});
    // The page is brought to the front once; each setGroup below then rebuilds it from the
    // rewritten .cfg.
    child<QTabWidget>(&window, "tabWidget")->setCurrentWidget(&page<CjsPage>(window));
    const struct {
        const char* from;
        const char* to;
        QStringList reaches;
        QStringList captures;
    } cases[] = {
        // Every period a main site (k = m = 3) and every site a column (-1).
        {"<numMainSites>2<",
         "<numMainSites>3<",
         {"Population", "Rel-A", "A-B", "Rel-B"},
         {"Population", "A", "B"}},
        {"<numMainSites>2<",
         "<numMainSites>-1<",
         {"Population", "Rel-A", "A-B", "Rel-B"},
         {"Population", "A", "B"}},
        // Released at the first site: it starts every reach and has no capture column.
        {"<siteRel>false<",
         "<siteRel>true<",
         {"Population", "A-B", "B-C", "A-C"},
         {"Population", "B", "C"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        QByteArray changed = text;
        // replace changes the copy in place, so each case starts from the fixture's text with a
        // single change.
        writeFile("out/two_populations.cfg", changed.replace(c.from, c.to));
        window.setGroup("two_populations");
        const std::vector<QTextTable*> tables =
            ::tables(child<QTextEdit>(&window, "cjsTextEdit")->document());
        ASSERT_EQ(tables.size(), 3u);
        EXPECT_EQ(rowTexts(tables[0], 0), c.reaches);
        EXPECT_EQ(rowTexts(tables[1], 0), c.captures);
    }

    // No main site: "Capture Probability" spans no further cell.
    QByteArray none = text;
    // Zero main sites, then a click on the one-table box rebuilds the page with that run info.
    writeFile("out/two_populations.cfg", none.replace("<numMainSites>2<", "<numMainSites>0<"));
    QTest::mouseClick(child<QCheckBox>(&window, "oneTableCjsCB"), Qt::LeftButton);
    const std::vector<QTextTable*> tables =
        ::tables(child<QTextEdit>(&window, "cjsTextEdit")->document());
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(cellText(tables[0], 0, 4), "Capture Probability");
    // The capture head no longer spans, yet both capture columns and their heads remain.
    EXPECT_EQ(tables[0]->cellAt(0, 4).columnSpan(), 1);
    EXPECT_EQ(tables[0]->cellAt(0, 5).columnSpan(), 1);
    EXPECT_EQ(tables[0]->cellAt(0, 1).columnSpan(), 3);
    EXPECT_EQ(rowTexts(tables[0], 1).mid(1, 5), QStringList({"Rel-A", "A-B", "Rel-B", "A", "B"}));
}

TEST_F(CjsPageTest, FilesWithoutEstimatesSayWhyOnThePageAndInBothExports) {
    copyFixture("results/one_period.ch", "out/one_period.ch");
    copyFixture("results/bad_number.ch", "out/bad_number.ch");
    writeFile("out/missing.err", "");
    // A folder in place of the file, and a file of more periods than the estimates take.
    QDir(workPath("out")).mkdir("folder.ch");
    // One population of 1000 periods, past the 724 that the estimates take.
    writeFile("out/many_periods.ch", "Dravo2\nt\nnpop 1\nnper 1000\nntag 1\ncaptureHistories\n" +
                                         QByteArray(3000, '0') + "\n");
    // 200 populations of 724 periods: their covariance matrices would take 3 GB.
    QFile pastTheBound(fixture("ch/covariances_past_the_bound.ch"));
    ASSERT_TRUE(pastTheBound.open(QIODevice::ReadOnly));
    // Written into out/ so the window finds it as a group.
    writeFile("out/covariances_past_the_bound.ch", pastTheBound.readAll());
    std::string readerError;
    // The reader's own message becomes the expected text, so its wording is not fixed here; the
    // assertion below makes sure the file really fails.
    try {
        std::ifstream in(QFile::encodeName(workPath("out/bad_number.ch")).toStdString());
        const dravo::DravoData data(in,
                                    QFile::encodeName(workPath("out/bad_number.ch")).toStdString());
    } catch (const ErrorObject& error) {
        readerError = error.what();
    }
    ASSERT_FALSE(readerError.empty());

    const struct {
        const char* group;
        QString text;
        // stale is true only where no file was found: the folder, and a group with just an .err
        // file.
        bool stale;
    } cases[] = {
        {"one_period", "At least two capture periods are needed for Cormack-Jolly-Seber estimates.",
         false},
        {"bad_number", QString::fromLatin1(readerError.c_str()), false},
        {"folder", "No capture history data found.", true},
        {"many_periods",
         "File \"" + workPath("out/many_periods.ch") +
             "\", the number of periods 1000 is more than the estimates can take (at most 724)",
         false},
        {"covariances_past_the_bound",
         "File \"" + workPath("out/covariances_past_the_bound.ch") +
             "\", the covariance matrices of 200 populations of 724 periods would take 3194 MiB, "
             "more than the estimates can take (at most 16 MiB)",
         false},
        {"missing", "No capture history data found.", true},
    };
    ResultsManagerImpl window(nullptr, nullptr, {});
    child<QTabWidget>(&window, "tabWidget")->setCurrentWidget(&page<CjsPage>(window));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        // One window, with the group switched case by case; the page and both exports carry the
        // same sentence.
        window.setGroup(c.group);
        EXPECT_EQ(page<CjsPage>(window).text(), c.text);
        EXPECT_EQ(page<CjsPage>(window).csvText(), c.text);
        EXPECT_EQ(page<CjsPage>(window).covarianceText(), c.text);
        EXPECT_EQ(page<CjsPage>(window).isStale(), c.stale);
    }
    // A page that found no file tries again at its next update.
    EXPECT_TRUE(window.statusBar()->currentMessage().contains("missing"));
    // The missing file now exists. The update rebuilds the stale page, which shows the one-period
    // refusal and is no longer stale.
    copyFixture("results/one_period.ch", "out/missing.ch");
    window.updateCurrentPage(nullptr);
    EXPECT_EQ(page<CjsPage>(window).text(),
              "At least two capture periods are needed for Cormack-Jolly-Seber estimates.");
    EXPECT_FALSE(page<CjsPage>(window).isStale());
}

// At the size the window opens with, the validity note and a refusal wrap to the page's
// width, while a table keeps each cell on one line and scrolls when it is wider.
TEST_F(CjsPageTest, AtTheOpeningSizeTextWrapsAndTablesKeepTheirCellsWhole) {
    copyFixture("results/two_populations.ch", "out/two_populations.ch");
    copyFixture("results/two_populations.cfg", "out/two_populations.cfg");
    QFile pastTheBound(fixture("ch/covariances_past_the_bound.ch"));
    ASSERT_TRUE(pastTheBound.open(QIODevice::ReadOnly));
    writeFile("out/covariances_past_the_bound.ch", pastTheBound.readAll());
    const struct {
        const char* group;
        bool oneTable;
        const char* wraps; // the start of a paragraph that takes more than one line
    } cases[] = {
        {"two_populations", false, "Note: "},
        {"two_populations", true, "Note: "},
        {"covariances_past_the_bound", false, "File \""},
    };
    ResultsManagerImpl window(nullptr, nullptr, {});
    window.resize(663, 558); // as the form opens it
    window.show();
    QTextEdit* view = child<QTextEdit>(&window, "cjsTextEdit");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + (c.oneTable ? " in one table" : ""));
        // The layout is chosen before the group, so the build for the group uses it.
        child<QCheckBox>(&window, "oneTableCjsCB")->setChecked(c.oneTable);
        showCjs(window, c.group);
        // Lets the layout settle before its widths are read.
        QApplication::processEvents();
        const qreal width = view->document()->textWidth();
        ASSERT_GT(width, 0);
        ASSERT_LT(width, 663);
        bool wrapped = false;
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            QTextLayout* layout = block.layout();
            // Blocks inside a table cell must keep a single line; only the other paragraphs have
            // to fit the width.
            if (QTextCursor(block).currentTable()) {
                EXPECT_EQ(layout->lineCount(), 1) << block.text().toStdString();
                continue;
            }
            for (int i = 0; i < layout->lineCount(); ++i)
                EXPECT_LE(layout->lineAt(i).naturalTextWidth(), width)
                    << block.text().toStdString();
            // At least one paragraph starting with the case's prefix has to wrap, so the test
            // really reaches the width.
            if (block.text().startsWith(c.wraps) && layout->lineCount() > 1)
                wrapped = true;
        }
        EXPECT_TRUE(wrapped);
    }
}

TEST_F(CjsPageTest, WithoutRunInfoTheReportSaysSoAndTheExportsAreWritten) {
    copyFixture("results/two_populations.ch", "out/two_populations.ch");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showCjs(window, "two_populations");
    // Without run info the page shows only this sentence. The CSV still keeps its head and two
    // population rows (three line ends), and the covariance report is built.
    EXPECT_EQ(page<CjsPage>(window).text(), "Can't find run info.");
    EXPECT_EQ(page<CjsPage>(window).csvText().count('\n'), 3);
    EXPECT_TRUE(page<CjsPage>(window).covarianceText().startsWith(
        "Covariance Matrix Report for \"two_populations\"\n\nCovariance Matrix for population"));
}

TEST_F(CjsPageTest, APopulationNeverSeenAgainShowsNanOnThePageAndNaNInTheExports) {
    // The file has no population_names section; each of the three histories is a 1 followed by
    // zeros, with nper + 1 fields a line.
    writeFile("out/unseen.ch", "Dravo2\nnever seen\nnpop 1\nnper 2\nntag 3\ncaptureHistories\n"
                               "1 0 0\n1 0 0\n1 0 0\n");
    copyFixture("results/two_populations.cfg", "out/unseen.cfg");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showCjs(window, "unseen");
    const std::vector<QTextTable*> tables =
        ::tables(child<QTextEdit>(&window, "cjsTextEdit")->document());
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(cellText(tables[0], 1, 1), "nan (nan)");
    // With k 2 there is one reach, so eight NaN fields follow for s1, p1, the final product and
    // overall survival, each with its error. The row begins with 1 where a name would stand. The
    // matrix has three columns, against five for k 3.
    EXPECT_EQ(page<CjsPage>(window).csvText().split('\n')[1], "1,NaN,NaN,NaN,NaN,NaN,NaN,NaN,NaN");
    EXPECT_EQ(page<CjsPage>(window).covarianceText().split('\n')[2], "NAN,NAN,NAN");
}

TEST_F(CjsPageTest, NoGroupSelected) {
    ResultsManagerImpl window(nullptr, nullptr, {});
    child<QTabWidget>(&window, "tabWidget")->setCurrentWidget(&page<CjsPage>(window));
    const CjsPage& cjs = page<CjsPage>(window);
    for (const QString& text : {cjs.text(), cjs.csvText(), cjs.covarianceText()})
        EXPECT_EQ(text, "No group selected.");
    EXPECT_FALSE(page<CjsPage>(window).isStale());

    // The exports then save that sentence.
    prompts.answerFile(workPath("none.csv"));
    child<QAction>(&window, "actionCJS_Data")->trigger();
    QFile saved(workPath("none.csv"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly | QIODevice::Text));
    // The CSV export writes that sentence as the file's whole content.
    EXPECT_EQ(saved.readAll(), "No group selected.");
}

TEST_F(CjsPageTest, ACombinedGroupOfAThousandReleaseGroupsIsEstimated) {
    // 1,000 populations of eight periods, within the bound on all covariances together.
    QByteArray text = "Dravo2\ncombined\nnpop 1000\nnper 8\nntag";
    // Each history line has nper + 1 = 9 fields, and every population has the same two tags.
    QByteArray rows;
    for (int i = 0; i < 1000; ++i) {
        text += " 2";
        rows += "1 1 0 1 0 0 0 0 1\n1 1 1 1 1 1 1 1 0\n";
    }
    writeFile("out/combined.ch", text + "\ncaptureHistories\n" + rows);
    copyFixture("results/two_populations.cfg", "out/combined.cfg");
    ResultsManagerImpl window(nullptr, nullptr, {});
    showCjs(window, "combined");
    // Every table, in chunks of rows (ChunkedTableTest), holds a head row and a row per
    // population.
    int heads = 0, tableRows = 0;
    // A table split into chunks has its Population head only in its first chunk, so heads counts
    // logical tables.
    for (QTextTable* table : ::tables(child<QTextEdit>(&window, "cjsTextEdit")->document())) {
        heads += cellText(table, 0, 0) == "Population" ? 1 : 0;
        tableRows += table->rows();
    }
    EXPECT_GE(heads, 2); // survivals, capture probabilities
    // Each logical table has one head row plus 1000 population rows, 1001 in all across its
    // chunks; the CSV has its head plus 1000 lines.
    EXPECT_EQ(tableRows, heads * 1001);
    EXPECT_EQ(page<CjsPage>(window).csvText().count('\n'), 1001);
    EXPECT_EQ(page<CjsPage>(window).covarianceText().count("Covariance Matrix for population"),
              1000);
}
