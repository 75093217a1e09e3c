#pragma once
// A report written into a page's view by a build that lets events through between its
// steps (BuildSteps), laid out by the view in one of two ways:
// - at the end (no steps given): one edit of the document from the view's reset on, so
//   that the view takes the report as a new document and lays it out afterwards in steps
//   of its own, a piece at a time with the window's events let through between them (a
//   table is one piece). Nothing is laid out while the report is written; the view shows an
//   empty page meanwhile. For a report of a few long tables, which the view lays out whole
//   at every change of them.
// - slice by slice (the build's steps given): each slice of the build is an edit of its
//   own, laid out as the slice ends, before the events are let through; the report grows
//   on the page. For a report of many short tables, of which the view would otherwise lay
//   out up to some hundred thousand characters in one of its own steps.
// A report given up is emptied before the edit ends. The vertical scroll bar is shown
// while the report is written: a report longer than the view is then laid out once, at the
// width it is read at, not a second time when its length brings the scroll bar in. The
// view's cursor is put at the report's start while that costs no layout. GUI thread; one on
// the stack of each build, after its steps.
#include <QTextCursor>

#include <Qt>

class BuildSteps;
class QTextEdit;
class ReportWriter;

class ReportEdit {
public:
    // Resets the view (ReportWriter::resetTextEdit) and begins the edit.
    ReportEdit(QTextEdit* view, const ReportWriter& report, BuildSteps* slices = nullptr);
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
    BuildSteps* slices;
    Qt::ScrollBarPolicy scrollBarPolicy;
    QTextCursor edit;   // holds the edit open
    QTextCursor writer; // writes the report
    bool viewCursorPlaced = false;
};
