// The Cormack-Jolly-Seber page: the estimates of every population of the group's
// capture-history file as a report of tables, and the two texts that the Data menu exports
// (the estimates as CSV and every population's covariance matrix).
#include "app/results/ResultsManagerImpl.h"

#include "app/common/Latin1.h"

#include "config/FileNameEncoding.h"
#include "config/InputFile.h"
#include "config/SitesConfig.h"
#include "config/ZDSystemSettings.h"
#include "config/ZandorSettings.h"
#include "engine/RunInfoDocument.h"
#include "results/CjsEstimates.h"
#include "results/CjsStatistics.h"
#include "results/CsvField.h"
#include "results/DravoData.h"
#include "results/ErrorObject.h"

#include <QStatusBar>
#include <QTextEdit>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// A site as the table heads name it: its short name, or its code when the sites
// configuration does not know it.
QString siteLabel(const std::string& code) {
    // A code the sites configuration does not know is shown as the code itself.
    const Site* site = SitesConfig::instance().findSite(code);
    return latin1(site ? site->shortName : code);
}

// Text at the start of a cell; nothing for a cell outside the table.
void writeCell(QTextTable* table, int row, int column, const QString& text,
               const QTextCharFormat& format) {
    // Same bounds check as ReportWriter::writeCell.
    if (row < 0 || column < 0 || row >= table->rows() || column >= table->columns())
        return;
    table->cellAt(row, column).firstCursorPosition().insertText(text, format);
}

// The product of phi(1) to phi(k - 1). Example: k = 4 gives phi(1)·phi(2)·phi(3); for k ≤ 1 the
// loop does not run and the result is 1.
double survivalProduct(const CjsEstimates& estimates, int k) {
    double product = 1;
    for (int i = 1; i <= k - 1; ++i)
        product *= estimates.phi(i);
    return product;
}

// Covariances as the covariance export writes them: 8 decimals, a NaN as "NAN".
QString covarianceValue(double value) {
    return std::isnan(value) ? QStringLiteral("NAN") : QString::number(value, 'f', 8);
}

} // namespace

// Rebuilds the page and both export texts in one pass, and only while cjsStale is set. As a result
// the exports are filled by the same build, from the same estimates, as the page.
void ResultsManagerImpl::updateCjsPage() {
    if (!cjsStale)
        return;
    QTextCursor page = resetTextEdit(cjsTextEdit);
    // Both exports are emptied before the group is checked, so a failed build leaves only its
    // message in them.
    cjsCsvText->clear();
    covarianceText->clear();
    QTextCursor csv(cjsCsvText->document());
    QTextCursor covariance(covarianceText->document());
    // Failures go into the page and both exports, after whatever they already hold.
    auto writeAll = [&](const QString& text, const QTextCharFormat& format) {
        // Each message goes at the end of all three documents, after anything already written
        // there.
        for (QTextCursor* cursor : {&page, &csv, &covariance}) {
            cursor->movePosition(QTextCursor::End);
            cursor->insertText(text, format);
        }
    };

    const QString group = groupCombo->currentText();
    if (group.isEmpty()) {
        writeAll(QStringLiteral("No group selected."), boldFormat);
        statusBar()->clearMessage();
        cjsStale = false;
        return;
    }
    statusBar()->showMessage("Loading capture history file for run \"" + group + "\"...");

    const std::string path = groupFilePath(group, ZandorSettings::DravoSuffix);
    std::ifstream in;
    if (path.empty() || !openInputFile(in, nativeFileName(path))) {
        // Stays stale, with its message, so that the next update tries again.
        writeAll(QStringLiteral("No capture history data found."), plainFormat);
        return;
    }
    try {
        // Reading the file can throw ErrorObject. The catch below writes its text to the page and
        // both exports.
        const dravo::DravoData data(in, path);
        if (data.numPeriods() < 2) {
            writeAll(QStringLiteral("At least two capture periods are needed for "
                                    "Cormack-Jolly-Seber estimates."),
                     plainFormat);
        } else {
            std::vector<std::unique_ptr<CjsEstimates>> estimates;
            // One estimate set per population, at the same index as data.population(i).
            for (int i = 0; i < data.numPopulations(); ++i) {
                const CjsStatistics statistics(data.population(i), data.numPeriods());
                estimates.push_back(std::make_unique<CjsEstimates>(statistics));
            }
            // Only the page report is grouped into one edit block; the exports are written with
            // single insertions.
            page.beginEditBlock();
            writeCjsReport(page, data, estimates, group);
            page.endEditBlock();
            writeCjsCsv(csv, data, estimates, group);
            writeCovarianceReport(covariance, data, estimates, group);
        }
    } catch (const ErrorObject& error) {
        writeAll(latin1(error.what()), plainFormat);
    }
    statusBar()->clearMessage();
    // Cleared only after a finished read, whether the result was a report or an error text.
    cjsStale = false;
}

void ResultsManagerImpl::writeCjsReport(QTextCursor& cursor, const dravo::DravoData& data,
                                        const std::vector<std::unique_ptr<CjsEstimates>>& estimates,
                                        const QString& group) {
    RunInfoDocument& info = RunInfoDocument::instance();
    // Without run info the report is one bold line, but the caller still writes both exports.
    if (!info.load(groupText(group))) {
        cursor.setBlockFormat(paragraphBlockFormat);
        cursor.insertText(QStringLiteral("Can't find run info."), boldFormat);
        return;
    }
    ZDSystemSettings& system = ZDSystemSettings::instance();
    // e is the number of decimals for estimates and s the number for standard errors.
    const int e = system.value(ZDSystemSettings::EstPrecision).toInt();
    const int s = system.value(ZDSystemSettings::ErrPrecision).toInt();
    const bool oneTable = oneTableCjsCB->isChecked();
    const bool lambda = showLambdaCB->isChecked();
    const int k = data.numPeriods();
    const int npop = data.numPopulations();
    const int m = info.numMainSites();
    // The points the occasions stand for: the release (the first history site when the pass
    // released there), then the site of each period's column, as the capture-history
    // writer lays them out. Survival i is the reach from point i - 1 to point i, capture
    // probability j belongs to point j - 1.
    const std::vector<std::string> sites = info.allSites();
    // A site release needs at least one history site to name it.
    const bool siteRelease = info.siteRel() && !sites.empty();
    std::vector<QString> points = {siteRelease ? siteLabel(sites[0]) : QStringLiteral("Rel")};
    // Points stop at k. Example: k = 4, no site release and sites A to D give the points Rel, A,
    // B, C.
    for (std::size_t i = siteRelease ? 1 : 0; i < sites.size() && points.size() < std::size_t(k);
         ++i)
        points.push_back(siteLabel(sites[i]));
    auto point = [&](int i) {
        // A point past the list gives an empty name, so its head is left short rather than
        // indexing out of range.
        return i < static_cast<int>(points.size()) ? points[std::size_t(i)] : QString();
    };

    // Writes the estimate with e decimals and the square root of its variance with s decimals in
    // parentheses, as in "0.850 (0.031)". Only the upper bounds are checked.
    auto estimateCell = [&](QTextTable* table, int row, int column, double estimate,
                            double variance) {
        if (row >= table->rows() || column >= table->columns())
            return;
        QTextTableCell cell = table->cellAt(row, column);
        cell.setFormat(cellFormat);
        cell.firstCursorPosition().insertText(QString::number(estimate, 'f', e) + " (" +
                                                  QString::number(std::sqrt(variance), 'f', s) +
                                                  ")",
                                              cellFormat);
    };
    auto heading = [&](const QString& text) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock(sectionBlockFormat);
        cursor.insertText(text, headingFormat);
        // Each heading leaves the cursor in a fresh paragraph, ready for the table that follows
        // it.
        cursor.insertBlock(paragraphBlockFormat);
    };

    cursor.insertText("Cormack/Jolly-Seber Estimates for \"" + group + "\"", titleFormat);
    cursor.insertBlock(lineBlockFormat);
    cursor.insertText(QStringLiteral("(Cormack 1964, Jolly 1965, Seber 1965)"), normalFormat);
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText(QStringLiteral("Note: This report is only valid for juvenile life cycle "
                                     "data. Survival estimates to adult migration sites are not "
                                     "valid."),
                      normalFormat);
    cursor.insertBlock(paragraphBlockFormat);
    cursor.insertText(QStringLiteral("Data: "), boldFormat);
    cursor.insertText(latin1(data.title()), normalFormat);
    cursor.insertBlock(lineBlockFormat);
    cursor.insertText(QStringLiteral("File: "), boldFormat);
    cursor.insertText(latin1(data.fileName()), normalFormat);
    heading(oneTable ? QStringLiteral("Parameter Estimates")
                     : QStringLiteral("Survival Probabilities"));

    // Survival table: the reaches, their product and, in one table, the capture
    // probabilities and the final product beside them.
    const int headerRows = oneTable ? 2 : 1;
    // In one table: column 0 is the population, columns 1 to k the reaches and their product, k +
    // 1 to 2k - 1 the capture probabilities, and the last column the final product. Example: k = 4
    // with lambda gives 9 columns. Apart, the table is the population, k - 1 reaches and the
    // product.
    const int columns = oneTable ? 2 * k + (lambda ? 1 : 0) : k + 1;
    QTextTable* table = cursor.insertTable(npop + headerRows, columns, tableFormat);
    formatHeaderCells(table, headerRows);
    if (oneTable) {
        // Cells are merged before their text goes in, so that no cell brings an empty
        // paragraph into the merged one.
        table->mergeCells(0, 1, 1, k);
        // "Capture Probability" spans the main sites' columns; with no main site it spans
        // nothing.
        const int captureSpan = std::min(m, k - 1);
        if (captureSpan > 1)
            table->mergeCells(0, k + 1, 1, captureSpan);
        table->mergeCells(0, 0, 2, 1);
        if (lambda)
            table->mergeCells(0, columns - 1, 2, 1);
        writeCell(table, 0, 1, QStringLiteral("Survival"), headerCellFormat);
        writeCell(table, 0, k + 1, QStringLiteral("Capture Probability"), headerCellFormat);
        if (lambda)
            writeCell(table, 1, columns - 1, QStringLiteral("Final Product"), headerCellFormat);
    }
    writeCell(table, headerRows - 1, 0, QStringLiteral("Population"), headerCellFormat);

    // Reach heads, then the head of the product column, the whole reach.
    for (int i = 1; i <= k - 1 && i < static_cast<int>(points.size()); ++i)
        writeCell(table, headerRows - 1, i, point(i - 1) + "-" + point(i), headerCellFormat);
    // The product head needs point k - 1 to exist.
    if (k - 1 < static_cast<int>(points.size()))
        writeCell(table, headerRows - 1, k, point(0) + "-" + point(k - 1), headerCellFormat);
    for (int i = 0; i < npop; ++i) {
        const CjsEstimates& estimate = *estimates[std::size_t(i)];
        const int row = headerRows + i;
        writeCell(table, row, 0, latin1(data.populationName(i)), headerCellFormat);
        for (int j = 1; j <= k - 1; ++j)
            estimateCell(table, row, j, estimate.phi(j),
                         estimate.cov(estimate.phiIndex(j), estimate.phiIndex(j)));
        estimateCell(table, row, k, survivalProduct(estimate, k),
                     estimate.productVariance(1, k - 1));
    }

    // Capture probabilities: beside the survivals in one table, else a table of their own.
    QTextTable* captureTable = table;
    // In one table, p(j) goes in column k + j - 1; for k = 4, p(2) to p(4) fill columns 5 to 7. In
    // a table of its own the offset is 0, so they fill columns 1 to k - 1.
    int offset = k;
    if (!oneTable) {
        heading(QStringLiteral("Capture Probabilities"));
        // The capture table has one head row and one row per population, with the population in
        // column 0 and k - 1 probability columns.
        captureTable = cursor.insertTable(npop + 1, k, tableFormat);
        formatTableRow(captureTable, 0, headerCellFormat, centerBlockFormat);
        formatTableColumn(captureTable, 0, headerCellFormat, centerBlockFormat);
        writeCell(captureTable, 0, 0, QStringLiteral("Population"), headerCellFormat);
        offset = 0;
    }
    for (int j = 2; j <= k; ++j)
        writeCell(captureTable, headerRows - 1, offset + j - 1, point(j - 1), headerCellFormat);
    for (int i = 0; i < npop; ++i) {
        const CjsEstimates& estimate = *estimates[std::size_t(i)];
        if (!oneTable)
            writeCell(captureTable, i + 1, 0, latin1(data.populationName(i)), headerCellFormat);
        for (int j = 2; j <= k; ++j)
            estimateCell(captureTable, headerRows + i, offset + j - 1, estimate.p(j),
                         estimate.cov(estimate.pIndex(j), estimate.pIndex(j)));
    }
    // Leaves the cursor after the tables, where the next heading goes.
    cursor.movePosition(QTextCursor::End);

    if (!lambda)
        return;
    // The final product: the survival after the last period times the last capture
    // probability, which cannot be told apart.
    QTextTable* productTable = table;
    // The final product takes the last column of the one table, or column 1 of its own table.
    int productColumn = columns - 1;
    if (!oneTable) {
        heading(QStringLiteral("Final Product (lambda)"));
        productTable = cursor.insertTable(npop + 1, 2, tableFormat);
        formatTableRow(productTable, 0, headerCellFormat, centerBlockFormat);
        formatTableColumn(productTable, 0, headerCellFormat, centerBlockFormat);
        writeCell(productTable, 0, 0, QStringLiteral("Population"), headerCellFormat);
        writeCell(productTable, 0, 1, QStringLiteral("Final Product"), headerCellFormat);
        for (int i = 0; i < npop; ++i)
            writeCell(productTable, i + 1, 0, latin1(data.populationName(i)), headerCellFormat);
        productColumn = 1;
    }
    for (int i = 0; i < npop; ++i) {
        const CjsEstimates& estimate = *estimates[std::size_t(i)];
        // The final product is phi(k), with the variance at its own diagonal entry.
        estimateCell(productTable, headerRows + i, productColumn, estimate.phi(k),
                     estimate.cov(estimate.phiIndex(k), estimate.phiIndex(k)));
    }
    cursor.movePosition(QTextCursor::End);
}

void ResultsManagerImpl::writeCjsCsv(QTextCursor& cursor, const dravo::DravoData& data,
                                     const std::vector<std::unique_ptr<CjsEstimates>>& estimates,
                                     const QString&) {
    const int k = data.numPeriods();
    const int digits = 12;
    // Example head for k = 3: population,s1,s1_se,s2,s2_se,p1,p1_se,p2,p2_se, then the
    // final-product and overall columns.
    QString text = QStringLiteral("population");
    for (int i = 1; i <= k - 1; ++i)
        text += QStringLiteral(",s%1,s%1_se").arg(i);
    // The p columns are numbered from 1, but they hold p(2) to p(k); the p1 column carries p(2).
    for (int i = 1; i <= k - 1; ++i)
        text += QStringLiteral(",p%1,p%1_se").arg(i);
    text += QStringLiteral(",final_product,final_product_se,overall_s,overall_s_se\n");
    for (int i = 0; i < data.numPopulations(); ++i) {
        const CjsEstimates& estimate = *estimates[std::size_t(i)];
        auto value = [&](double x, double variance) {
            // Each value is written with 12 digits, followed by the square root of its variance as
            // the standard error.
            text += "," + formatNumber(x, digits) + "," + formatSqrt(variance, digits);
        };
        // csvField prepares the population name for use as one CSV field.
        text += latin1(csvField(data.populationName(i)));
        for (int j = 1; j <= k - 1; ++j)
            value(estimate.phi(j), estimate.cov(estimate.phiIndex(j), estimate.phiIndex(j)));
        for (int j = 2; j <= k; ++j)
            value(estimate.p(j), estimate.cov(estimate.pIndex(j), estimate.pIndex(j)));
        // final_product is phi(k), and overall_s is the product of phi(1) to phi(k - 1).
        value(estimate.phi(k), estimate.cov(estimate.phiIndex(k), estimate.phiIndex(k)));
        value(survivalProduct(estimate, k), estimate.productVariance(1, k - 1));
        text += "\n";
    }
    cursor.insertText(text, normalFormat);
}

void ResultsManagerImpl::writeCovarianceReport(
    QTextCursor& cursor, const dravo::DravoData& data,
    const std::vector<std::unique_ptr<CjsEstimates>>& estimates, const QString& group) {
    const int npop = data.numPopulations();
    // Each population's matrix is written as comma-separated rows, each matrix followed by a blank
    // line. A population title appears only when there is more than one population.
    QString text = "Covariance Matrix Report for \"" + group + "\"\n\n";
    for (int i = 0; i < npop; ++i) {
        const Matrix<double>& cov = estimates[std::size_t(i)]->cov;
        if (npop > 1)
            text +=
                "Covariance Matrix for population \"" + latin1(data.populationName(i)) + "\"\n\n";
        for (int row = 0; row < cov.rows(); ++row) {
            for (int column = 0; column < cov.cols(); ++column) {
                if (column > 0)
                    text += ",";
                text += covarianceValue(cov(row, column));
            }
            text += "\n";
        }
        text += "\n";
    }
    cursor.insertText(text);
}

void ResultsManagerImpl::doCjsData() {
    // Brings the export up to date before saving. A page that is not stale returns at once, and
    // the text already built is saved.
    updateCjsPage();
    saveTextAs(groupCombo->currentText() + "_cjs_data.csv", cjsCsvText->toPlainText(),
               QStringLiteral("CSV (*.csv)"));
}

void ResultsManagerImpl::doCovarianceMatrix() {
    // Same order as doCjsData: update first, then save the covariance text.
    updateCjsPage();
    saveTextAs(groupCombo->currentText() + "_covar.txt", covarianceText->toPlainText(),
               QStringLiteral("Text (*.txt)"));
}

void ResultsManagerImpl::onShowOneTableCjsChecked(int state) {
    // The choice is stored and the page is forced stale, so the report is rebuilt in the new
    // layout.
    ZDSystemSettings::instance().setValue(ZDSystemSettings::OneTableCjs, state == Qt::Checked);
    cjsStale = true;
    updateCjsPage();
}

void ResultsManagerImpl::onShowLambdaChecked(int state) {
    // Same as the one-table choice: store it, mark the page stale and rebuild with or without the
    // final product.
    ZDSystemSettings::instance().setValue(ZDSystemSettings::ShowLambda, state == Qt::Checked);
    cjsStale = true;
    updateCjsPage();
}
