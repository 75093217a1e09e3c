// The Cormack-Jolly-Seber page and its exports (not built yet: these definitions only say
// so, until the page is written).
#include "app/results/ResultsManagerImpl.h"

#include <QTextEdit>

void ResultsManagerImpl::updateCjsPage() {
    QTextCursor cursor = resetTextEdit(cjsTextEdit);
    cursor.insertText(QStringLiteral("not built yet"));
    cjsStale = false;
}

void ResultsManagerImpl::writeCjsReport(QTextCursor& cursor, const dravo::DravoData&,
                                        const std::vector<std::unique_ptr<CjsEstimates>>&,
                                        const QString&) {
    cursor.insertText(QStringLiteral("not built yet"));
}

void ResultsManagerImpl::writeCjsCsv(QTextCursor& cursor, const dravo::DravoData&,
                                     const std::vector<std::unique_ptr<CjsEstimates>>&,
                                     const QString&) {
    cursor.insertText(QStringLiteral("not built yet"));
}

void ResultsManagerImpl::writeCovarianceReport(QTextCursor& cursor, const dravo::DravoData&,
                                               const QString&) {
    cursor.insertText(QStringLiteral("not built yet"));
}

void ResultsManagerImpl::doCjsData() {}

void ResultsManagerImpl::doCovarianceMatrix() {}

void ResultsManagerImpl::onShowLambdaChecked(int) {}

void ResultsManagerImpl::onShowOneTableCjsChecked(int) {}
