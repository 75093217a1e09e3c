#include "app/results/ReportEdit.h"

#include "app/results/BuildSteps.h"
#include "app/results/ReportWriter.h"

#include <QTextDocument>
#include <QTextEdit>

ReportEdit::ReportEdit(QTextEdit* view, const ReportWriter& report, BuildSteps& slices)
    : view(view), slices(slices), scrollBarPolicy(view->verticalScrollBarPolicy()),
      edit(view->document()) {
    writer = report.resetTextEdit(view);
    edit.beginEditBlock();
    slices.setPause(
        [this] {
            placeViewCursor();
            this->edit.endEditBlock();
        },
        [this] { this->edit.beginEditBlock(); });
    // Shown while the page is empty, so that its coming in costs no layout of the report.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

ReportEdit::~ReportEdit() {
    slices.setPause({}, {});
    placeViewCursor();
    edit.endEditBlock();
    // A report that fits the view lets the scroll bar go again; a longer one keeps it.
    view->setVerticalScrollBarPolicy(scrollBarPolicy);
}

void ReportEdit::abandon() {
    view->clear();
    writer = view->textCursor();
}

void ReportEdit::placeViewCursor() {
    // The view's cursor, which the report pushes on as it is written at its end, goes to its
    // start while what the edit wrote is not laid out: a cursor moved from a place laid out
    // has the view lay out what lies before it.
    if (viewCursorPlaced)
        return;
    view->setTextCursor(QTextCursor(view->document()));
    viewCursorPlaced = true;
}
