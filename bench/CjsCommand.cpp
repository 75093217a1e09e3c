/*
 * Runs the bench cjs command: opens the capture-history file, reads it, and for each population
 * builds statistics and then estimates from them, appending phi, lambda and p lines to one report.
 * The report is printed only after every population has been estimated, followed by the elapsed
 * time. A reader error thrown anywhere in that work prints its text instead and returns 1.
 */
#include "bench/CjsCommand.h"

#include "bench/NumberText.h"
#include "config/InputFile.h"
#include "results/CjsEstimates.h"
#include "results/CjsStatistics.h"
#include "results/DravoData.h"
#include "results/ErrorObject.h"

#include <QElapsedTimer>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// An estimate and its standard error, the square root of the covariance diagonal at the
// parameter's index.
std::string estimateText(const CjsEstimates& estimates, double value, int index) {
    return significantText(value, 10) + " " +
           significantText(std::sqrt(estimates.cov(index, index)), 10);
}

// Writes the text as given, with no newline added, and flushes it at once.
void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace

CjsCommand::CjsCommand(const QString& path) : path(path) {}

int CjsCommand::execute() {
    QElapsedTimer clock;
    clock.start();
    const QByteArray name = QFile::encodeName(path);
    const std::string fileName(name.constData(), static_cast<std::size_t>(name.size()));
    // A folder, FIFO or device cannot be opened: a FIFO would wait for a writer for ever.
    std::ifstream in;
    if (!openInputFile(in, fileName)) {
        print("Unable to open file \"" + fileName + "\"\n");
        return 1;
    }

    std::string report;
    try {
        const dravo::DravoData data(in, fileName);
        const int k = data.numPeriods();
        // The phi loop runs j = 1 .. k-1, so with k below 2 there would be no survival estimate to
        // print.
        if (k < 2) {
            print("The estimates need at least two periods; \"" + fileName + "\" has " +
                  std::to_string(k) + ".\n");
            return 1;
        }
        for (int i = 0; i < data.numPopulations(); ++i) {
            const CjsStatistics statistics(data.population(i), k);
            const CjsEstimates estimates(statistics);
            report += "population " + data.populationName(i) + "\n";
            for (int j = 1; j <= k - 1; ++j)
                report += "phi " + std::to_string(j) + " " +
                          estimateText(estimates, estimates.phi(j), estimates.phiIndex(j)) + "\n";
            // phi(k), the index the phi loop stops short of, is reported under the name lambda.
            report +=
                "lambda " + estimateText(estimates, estimates.phi(k), estimates.phiIndex(k)) + "\n";
            for (int j = 2; j <= k; ++j)
                report += "p " + std::to_string(j) + " " +
                          estimateText(estimates, estimates.p(j), estimates.pIndex(j)) + "\n";
        }
    } catch (const ErrorObject& error) {
        print(error.what() + "\n");
        return 1;
    }
    print(report);
    print("seconds=" + fixedText(double(clock.nsecsElapsed()) * 1e-9, 3) + "\n");
    return 0;
}
