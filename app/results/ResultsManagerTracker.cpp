// The tag tracker page (being written).
#include "app/results/ResultsManagerImpl.h"

#include "engine/RunInfoDocument.h"

std::vector<std::string> ResultsManagerImpl::grepFileLines(const std::string&, const std::string&,
                                                           const std::string&) {
    return {};
}
void ResultsManagerImpl::writeTrackerSummary(QTextCursor&, const RunInfoDocument&,
                                             const std::string&, const std::string&) {}
void ResultsManagerImpl::trackCaptureHistory(QTextCursor&, const RunInfoDocument&,
                                             const std::string&, const std::string&) {}
void ResultsManagerImpl::trackInterrogationData(QTextCursor&, const RunInfoDocument&,
                                                const std::string&) {}
void ResultsManagerImpl::trackRunRecordEvents(QTextCursor&, const RunInfoDocument&,
                                              const RunRecord&, const std::string&) {}
void ResultsManagerImpl::writeTrackerOutputFiles(QTextCursor&, const RunInfoDocument&,
                                                 const std::string&, const std::string&) {}
void ResultsManagerImpl::writeTrackerRawData(QTextCursor&, const RunInfoDocument&,
                                             const std::string&) {}
void ResultsManagerImpl::writeOutputFileMatches(QTextCursor&, const std::string&,
                                                const std::vector<std::string>&, const std::string&,
                                                const std::string&) {}
void ResultsManagerImpl::writeInputFileMatches(QTextCursor&, const std::string&,
                                               const std::vector<std::string>&,
                                               const std::string&) {}
void ResultsManagerImpl::writeMatchingLines(QTextCursor&, const std::string&, const std::string&,
                                            const std::string&) {}
void ResultsManagerImpl::trackPitCode() {}
void ResultsManagerImpl::onTrackerDetailChecked(int) {}
