#pragma once
// A report written into a page's view by a build that lets events through between its
// steps (BuildSteps), laid out slice by slice: each slice of the build is an edit of its
// own, laid out as the slice ends, before the events are let through, so that the report
// grows on the page and no single step of the view lays out more than one slice (a table
// is laid out whole at any change of it: a page of long tables writes them in chunks that
// end a slice each, ChunkedTable). A report given up is emptied before the edit ends. The
// vertical scroll bar is shown while the report is written: a report longer than the view
// is then laid out once, at the width it is read at, not a second time when its length
// brings the scroll bar in. The view's cursor is put at the report's start while that
// costs no layout. GUI thread; one on the stack of each build, after its steps.
#include <QTextCursor>

#include <Qt>

class BuildSteps;
class QTextEdit;
class ReportWriter;

class ReportEdit {
public:
    // Resets the view (ReportWriter::resetTextEdit) and begins the edit.
    ReportEdit(QTextEdit* view, const ReportWriter& report, BuildSteps& slices);
    // Ends the edit: the view lays out what is not laid out yet.
    ~ReportEdit();
    ReportEdit(const ReportEdit&) = delete;
    ReportEdit& operator=(const ReportEdit&) = delete;

    // At the start of the empty report.
    QTextCursor& cursor() { return writer; }
    // Empties the view: the report is given up.
    void abandon();

private:
    // The view's cursor at the report's start, where the writer no longer pushes it on.
    void placeViewCursor();

    QTextEdit* view;
    BuildSteps& slices;
    Qt::ScrollBarPolicy scrollBarPolicy;
    QTextCursor edit;   // holds the edit open
    QTextCursor writer; // writes the report
    bool viewCursorPlaced = false;
};
