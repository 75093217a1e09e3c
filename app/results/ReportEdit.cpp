#include "app/results/ReportEdit.h"

#include "app/results/ReportWriter.h"

#include <QTextDocument>
#include <QTextEdit>

ReportEdit::ReportEdit(QTextEdit* view, const ReportWriter& report)
    : view(view), scrollBarPolicy(view->verticalScrollBarPolicy()), edit(view->document()) {
    // The edit begins before the reset, so that the document the view lays out at its end
    // is wholly new: only a wholly new document is laid out in steps.
    edit.beginEditBlock();
    writer = report.resetTextEdit(view);
    // Shown while the page is empty, so that its coming in costs no layout of the report.
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

ReportEdit::~ReportEdit() {
    // The view's cursor, which the report pushed to its end, goes to its start while the
    // view has laid out nothing of it: a cursor moved from the end of a laid-out report has
    // the view lay all of it out at once.
    view->setTextCursor(QTextCursor(view->document()));
    edit.endEditBlock();
    // A report that fits the view lets the scroll bar go again; a longer one keeps it.
    view->setVerticalScrollBarPolicy(scrollBarPolicy);
}

void ReportEdit::abandon() {
    view->clear();
    writer = view->textCursor();
}
