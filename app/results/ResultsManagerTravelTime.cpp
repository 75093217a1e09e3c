// The travel-time page and its export (not built yet: these definitions only say so, until
// the page is written).
#include "app/results/ResultsManagerImpl.h"

#include <QTextEdit>

void ResultsManagerImpl::updateTtPage(const QString&) {
    QTextCursor cursor = resetTextEdit(ttTextEdit);
    cursor.insertText(QStringLiteral("not built yet"));
    travelTimeStale = false;
}

void ResultsManagerImpl::insertTravelTimeReport(QTextCursor& cursor,
                                                const std::vector<std::string>&,
                                                const TravelTimeMatrix&, const QString&) {
    cursor.insertText(QStringLiteral("not built yet"));
}

void ResultsManagerImpl::insertTravelTimeTable(QTextCursor& cursor, const std::vector<std::string>&,
                                               const TravelTimeMatrix&, int) {
    cursor.insertText(QStringLiteral("not built yet"));
}

void ResultsManagerImpl::writeTravelTimeCsv(QTextCursor& cursor, const std::vector<std::string>&,
                                            const TravelTimeMatrix&, const QString&) {
    cursor.insertText(QStringLiteral("not built yet"));
}

void ResultsManagerImpl::doTTData() {}
