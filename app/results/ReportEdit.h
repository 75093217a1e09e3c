#pragma once
// A report written into a page's view as one edit of its document, from the view's reset
// on: the view takes the report as a new document and, when the edit ends, lays it out in
// steps of its own, a piece at a time with the window's events let through between them
// (a table is one piece), instead of all at once. Nothing is laid out while the report is
// written, so that the build may let events through between its steps; the view shows an
// empty page meanwhile. A report given up is emptied before the edit ends, so that nothing
// of it is laid out. The vertical scroll bar is shown while the report is written: a report
// longer than the view is then laid out once, at the width it is read at, not a second time
// when its length brings the scroll bar in. The view's cursor is put at the report's start
// before the edit ends, while that costs no layout. GUI thread; one on the stack of each
// build.
#include <QTextCursor>

#include <Qt>

class QTextEdit;
class ReportWriter;

class ReportEdit {
public:
    // Begins the edit and resets the view inside it (ReportWriter::resetTextEdit).
    ReportEdit(QTextEdit* view, const ReportWriter& report);
    // Ends the edit: the view lays the report out.
    ~ReportEdit();
    ReportEdit(const ReportEdit&) = delete;
    ReportEdit& operator=(const ReportEdit&) = delete;

    // At the start of the empty report.
    QTextCursor& cursor() { return writer; }
    // Empties the view: the report is given up.
    void abandon();

private:
    QTextEdit* view;
    Qt::ScrollBarPolicy scrollBarPolicy;
    QTextCursor edit;   // holds the edit open
    QTextCursor writer; // writes the report
};
