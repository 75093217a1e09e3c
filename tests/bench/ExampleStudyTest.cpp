// Generated studies through the engine: the committed example study gives the capture
// histories of its truth, and the estimates of a larger generated study recover the true
// survival and detection probabilities.
#include "bench/StudyGenerator.h"
#include "common/TestSupport.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"
#include "engine/ComputationEvent.h"
#include "engine/ZDComputationThread.h"
#include "results/CjsEstimates.h"
#include "results/CjsStatistics.h"
#include "results/DravoData.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Stands in for the main window: collects the end of the run and its error texts.
class RunReceiver : public QObject {
public:
    // The loop must outlive the receiver, which only keeps a reference to it.
    explicit RunReceiver(QEventLoop& loop) : loop(loop) {}
    // Kind of the first Finished or Canceled event, 0 until one arrives; a later ending event
    // never overwrites it.
    int endKind = 0;
    // Texts of every Error event in arrival order, converted through Latin-1.
    std::vector<std::string> errors;

protected:
    // The static_cast is only reached after isComputationEvent accepts the event. Only the first
    // ending event quits the loop, and an Error event alone never ends the wait.
    void customEvent(QEvent* event) override {
        if (!ComputationEvent::isComputationEvent(event))
            return;
        const auto* computation = static_cast<const ComputationEvent*>(event);
        const int kind = static_cast<int>(event->type());
        if (kind == ComputationEvent::Error)
            errors.push_back(computation->text.toLatin1().toStdString());
        if ((kind == ComputationEvent::Finished || kind == ComputationEvent::Canceled) &&
            endKind == 0) {
            endKind = kind;
            loop.quit();
        }
    }

private:
    QEventLoop& loop;
};

std::vector<std::string> readLines(const QString& path) {
    return zandor_test::fileLines(zandor_test::encodedPath(path));
}

// Copies files, including hidden ones, then recurses into subfolders, stopping at the first
// failure. QFile::copy does not overwrite an existing target, so callers remove the destination
// first.
bool copyFolder(const QString& from, const QString& to) {
    QDir source(from);
    if (!QDir().mkpath(to))
        return false;
    for (const QString& name : source.entryList(QDir::Files | QDir::Hidden)) {
        if (!QFile::copy(source.filePath(name), to + "/" + name))
            return false;
    }
    for (const QString& name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!copyFolder(source.filePath(name), to + "/" + name))
            return false;
    }
    return true;
}

// Processes the study in `folder` as the main window's Run does, with the folder as the
// working folder; the kind of the event that ended the run (0 when none came in time).
int runStudy(const QString& folder, std::vector<std::string>& errors) {
    // The working folder is switched because the run configuration is loaded by bare name, and it
    // is restored before returning.
    const QString previous = QDir::currentPath();
    EXPECT_TRUE(QDir::setCurrent(folder));
    ZandorSettings& settings = ZandorSettings::instance();
    // The same clearUnfixed and setDefaults(false) calls run again after the run, so each study
    // starts and ends with the shared settings in the same state.
    settings.clearUnfixed();
    settings.load(StudyGenerator::runConfigName);
    settings.setDefaults(false);
    EXPECT_TRUE(SitesConfig::instance().load(folder + "/" + StudyGenerator::sitesConfigName));
    EXPECT_TRUE(settings.validate()) << settings.lastError;

    QEventLoop loop;
    RunReceiver receiver(loop);
    int endKind = 0;
    {
        // The worker lives in its own scope, so it is destroyed after wait() and before the
        // settings and sites singletons are cleared.
        ZDComputationThread worker(&receiver, QStringLiteral("CaptHist"));
        worker.setStatus(ComputationThread::StatusOk);
        worker.startComputation();
        // 120000 ms is two minutes. If the timer fires first, the loop quits with endKind still 0,
        // and the test then fails on the returned kind.
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        // The worker thread is joined before endKind is read and before the worker is destroyed.
        worker.wait();
        endKind = receiver.endKind;
    }
    errors = receiver.errors;
    settings.clearUnfixed();
    settings.setDefaults(false);
    SitesConfig::instance().clear();
    QDir::setCurrent(previous);
    return endKind;
}

// The rows after "captureHistories", sorted.
std::vector<std::string> historyRows(const std::vector<std::string>& lines) {
    // If the "captureHistories" marker is absent, start equals end and the result is empty.
    // Sorting makes the comparison with truthRows independent of the output order.
    const auto start = std::find(lines.begin(), lines.end(), "captureHistories");
    std::vector<std::string> rows(start == lines.end() ? lines.end() : start + 1, lines.end());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Skips empty lines and lines starting with '#', and sorts the rest the same way historyRows does
// so the two lists line up row by row.
std::vector<std::string> truthRows(const QString& path) {
    std::vector<std::string> rows;
    for (const std::string& line : readLines(path)) {
        if (!line.empty() && line[0] != '#')
            rows.push_back(line);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

TEST(ExampleStudy, CaptureHistoriesAreTheTruth) {
    const QString folder = zandor_test::scratchFolder() + "/example_study";
    // The old copy is removed first, because copyFolder fails on any file that already exists.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(copyFolder(QStringLiteral(ZANDOR_EXAMPLES), folder));

    std::vector<std::string> errors;
    // On failure, the message shows the first error text, or "no end" if no error arrived.
    ASSERT_EQ(runStudy(folder, errors), ComputationEvent::Finished)
        << (errors.empty() ? std::string("no end") : errors.front());

    const std::vector<std::string> lines = readLines(folder + "/output/spring11.ch");
    // Each header must appear as a whole line somewhere in the output, not merely as a substring.
    for (const char* header : {"Dravo2", "npop 1", "nper 4", "individual_covariate icov1",
                               "spring11", "ntag 400", "full_hist", "tagID present"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), header), lines.end()) << header;

    const std::vector<std::string> truth = truthRows(folder + "/truth.txt");
    ASSERT_EQ(truth.size(), 400u);
    const std::vector<std::string> rows = historyRows(lines);
    ASSERT_EQ(rows.size(), truth.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        ASSERT_EQ(rows[i], truth[i]) << "row " << i << " of the sorted capture histories";

    // No fish fails a check, and every detected fish has its detection dates.
    for (const std::string& line : readLines(folder + "/output/spring11.err"))
        EXPECT_TRUE(line.empty() || line[0] == '#') << line;
    // A truth row holds the tag id, "1", four site codes and the length. A fish detected nowhere
    // contains " 1 0 0 0 0 ", so rows without that run of codes are counted. For example, "X 1 0 1
    // 0 0 L" counts.
    const auto detected = std::count_if(truth.begin(), truth.end(), [](const std::string& row) {
        return row.find(" 1 0 0 0 0 ") == std::string::npos;
    });
    // The .dd file must have exactly one more line than there are detected fish.
    EXPECT_EQ(std::ptrdiff_t(readLines(folder + "/output/spring11.dd").size()), detected + 1);
}

// Studies of several release groups with their tagging files in release order, processed
// one pass per run and in one combined pass: every fish's capture history is the truth, in
// the pass's file and the population of its run.
TEST(ExampleStudy, SeveralRunsGiveTheTruthPerRunAndCombined) {
    const int runs = 3;
    const long long fish = 300;
    // Both passes reuse one folder, which is removed before each pass is generated.
    for (bool combine : {false, true}) {
        SCOPED_TRACE(combine ? "combined" : "one pass per run");
        const QString folder = zandor_test::scratchFolder() + "/runs_study";
        QDir(folder).removeRecursively();
        // Each run has 300 fish and 1500 requested rows, generated with seed 31 in release order.
        StudyGenerator generator(fish, fish * 5, 31, StudyGenerator::TagOrder::Release, runs,
                                 combine);
        ASSERT_TRUE(generator.write(folder));

        std::vector<std::string> errors;
        ASSERT_EQ(runStudy(folder, errors), ComputationEvent::Finished)
            << (errors.empty() ? std::string("no end") : errors.front());

        std::vector<QString> files;
        // A combined pass writes one composite file, while separate passes write one file per run
        // named by runNameOf.
        if (combine) {
            files.push_back(folder + "/output/composite.ch");
        } else {
            for (int r = 0; r < runs; ++r)
                files.push_back(folder + "/output/" +
                                QString::fromStdString(StudyGenerator::runNameOf(r, runs)) + ".ch");
        }
        std::vector<std::string> rows;
        for (const QString& file : files) {
            const std::vector<std::string> lines = readLines(file);
            // The combined file lists one tag count per run, and each per-run file lists its own
            // count.
            const std::string counts = combine ? "ntag 300 300 300" : "ntag 300";
            EXPECT_NE(std::find(lines.begin(), lines.end(), counts), lines.end())
                << file.toStdString();
            const std::vector<std::string> part = historyRows(lines);
            rows.insert(rows.end(), part.begin(), part.end());
        }
        // The rows of every file are pooled and sorted, so only the set of histories is compared
        // with the truth, not which file holds a row.
        std::sort(rows.begin(), rows.end());
        const std::vector<std::string> truth = truthRows(folder + "/truth.txt");
        // The truth covers every run: 3 × 300 = 900 rows.
        ASSERT_EQ(truth.size(), std::size_t(fish * runs));
        EXPECT_TRUE(rows == truth) << rows.size() << " rows against " << truth.size();
    }
}

// The closed-form estimates of a generated study lie within four standard errors of the
// generator's true probabilities (the final product is survival times detection).
TEST(ExampleStudy, EstimatesOfAGeneratedStudyRecoverTheTruth) {
    const QString folder = zandor_test::scratchFolder() + "/estimated_study";
    QDir(folder).removeRecursively();
    // A large study of 8000 fish and 40000 rows keeps the standard errors small enough for the
    // four-error bound to be a meaningful check.
    StudyGenerator generator(8000, 40000, 2024);
    ASSERT_TRUE(generator.write(folder));

    std::vector<std::string> errors;
    ASSERT_EQ(runStudy(folder, errors), ComputationEvent::Finished);

    std::ifstream in(zandor_test::encodedPath(folder + "/output/spring11.ch"));
    ASSERT_TRUE(in.good());
    const dravo::DravoData data(in, "spring11.ch");
    ASSERT_EQ(data.numPeriods(), 4);
    ASSERT_EQ(data.numPopulations(), 1);
    // Statistics are taken for population 0 over the four periods checked above.
    const CjsStatistics statistics(data.population(0), 4);
    const CjsEstimates estimates(statistics);

    // The standard error is the square root of the estimate's diagonal covariance entry and must
    // be positive. For example, with se 0.01 the estimate must lie within 0.04 of the truth.
    const auto expectNear = [&](double estimate, int index, double truth, const char* what) {
        const double se = std::sqrt(estimates.cov(index, index));
        EXPECT_GT(se, 0) << what;
        EXPECT_LT(std::fabs(estimate - truth), 4 * se)
            << what << ": estimate " << estimate << ", truth " << truth << ", se " << se;
    };
    // phi(1..3) pair with survival[0..2], but detection is estimated from period 2, so p(2) pairs
    // with detection[0].
    for (int i = 1; i <= 3; ++i)
        expectNear(estimates.phi(i), estimates.phiIndex(i), StudyGenerator::survival[i - 1], "phi");
    for (int j = 2; j <= 4; ++j)
        expectNear(estimates.p(j), estimates.pIndex(j), StudyGenerator::detection[j - 2], "p");
    expectNear(estimates.phi(4), estimates.phiIndex(4),
               StudyGenerator::survival[3] * StudyGenerator::detection[3], "lambda");
}
