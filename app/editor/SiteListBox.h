#pragma once
// One site list of the configuration editor's Sites or Transportation page: the full names
// of the chosen sites, which a multi-valued run setting keeps as site codes; its sort by
// river kilometre; and its right-click menu, "Remove", on the juvenile and adult lists also
// "Move Up" and "Move Down". GUI thread; a Qt child of the list it serves, as is the menu.
#include <QObject>
#include <QStringList>

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPoint;

class SiteListBox : public QObject {
    Q_OBJECT

public:
    enum MenuKind { RemoveOnly, RemoveAndMove };
    SiteListBox(QListWidget* list, MenuKind kind);

    QStringList entries() const;
    // Clears the list and appends, by full name, the site that each value of the key names;
    // values that name no site, "none" among them, are skipped.
    void load(int key);
    // Adds to the key the code of the site that each entry names, top to bottom; entries
    // that name none are left out. Returns how many codes were added.
    int store(int key) const;
    // Drops the entries that name no site and orders the others by river kilometre.
    void sort(bool downstreamFirst);

signals:
    // After every right click in the list, whether an entry was chosen or not.
    void menuClosed();

private:
    // The menu at `pos`; acts on `item` (none: no change).
    void execMenu(QListWidgetItem* item, const QPoint& pos);

    QListWidget* list;
    QMenu* menu;
    QAction* removeAction;
    QAction* moveUpAction = nullptr;
    QAction* moveDownAction = nullptr;
};
