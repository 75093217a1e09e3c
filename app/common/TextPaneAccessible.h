#pragma once
// What a screen reader sees of a text window's central widget: its shown children only.
// The window holds a text browser and a log view and shows one of them; the hidden one,
// empty, would read as a second text of the window. Made by AccessibleFactory; owned by the
// accessibility registry; GUI thread only.
#include <QAccessibleWidget>

class TextPaneAccessible : public QAccessibleWidget {
public:
    explicit TextPaneAccessible(QWidget* pane);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QList<QWidget*> shownChildren() const;
};
