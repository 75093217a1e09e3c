/*
 * Lists for the accessibility tree only those child widgets of the pane that are shown and are not
 * windows of their own. All three overrides rebuild the list on every call. An index is therefore
 * valid only until a child is shown or hidden, which TextWindowSimple announces with an
 * ObjectReorder event.
 */
#include "app/common/TextPaneAccessible.h"

#include <QWidget>

TextPaneAccessible::TextPaneAccessible(QWidget* pane) : QAccessibleWidget(pane) {}

QList<QWidget*> TextPaneAccessible::shownChildren() const {
    QList<QWidget*> shown;
    for (QObject* object : widget()->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !child->isHidden())
            shown << child;
    }
    return shown;
}

int TextPaneAccessible::childCount() const {
    return static_cast<int>(shownChildren().size());
}

QAccessibleInterface* TextPaneAccessible::child(int index) const {
    const QList<QWidget*> shown = shownChildren();
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown[index])
                                              : nullptr;
}

int TextPaneAccessible::indexOfChild(const QAccessibleInterface* child) const {
    if (!child)
        return -1;
    // A child that is not among the shown widgets, or has no widget, gives -1.
    return static_cast<int>(shownChildren().indexOf(qobject_cast<QWidget*>(child->object())));
}
