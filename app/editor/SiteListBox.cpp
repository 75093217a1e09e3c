/*
 * Keeps a list widget of full site names in step with a multi-valued run setting of site codes.
 * load turns each stored code into a name through the process-wide SitesConfig; store and sort
 * turn each shown name back into a site. The right-click menu is built once in the constructor.
 * execMenu acts on the entry under the cursor, and the menuClosed signal then lets the owner
 * react.
 */
#include "app/editor/SiteListBox.h"

#include "app/common/Latin1.h"
#include "app/common/Prompts.h"
#include "app/editor/SiteLists.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"

#include <QListWidget>
#include <QMenu>

#include <vector>

namespace {
// Shared by load, store and sort, so codes read from the settings and names read from the list are
// looked up the same way.
const Site* findSite(const std::string& textOrCode) {
    return SitesConfig::instance().findSite(textOrCode, false);
}
} // namespace

SiteListBox::SiteListBox(QListWidget* list, MenuKind kind)
    : QObject(list), list(list), menu(new QMenu(list)) {
    removeAction = menu->addAction(QStringLiteral("Remove"));
    if (kind == RemoveAndMove) {
        moveUpAction = menu->addAction(QStringLiteral("Move Up"));
        moveDownAction = menu->addAction(QStringLiteral("Move Down"));
    }
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // itemAt gives null for a click below the last entry; the menu still opens then, and
    // menuClosed is emitted in either case.
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        execMenu(this->list->itemAt(pos), this->list->viewport()->mapToGlobal(pos));
        emit menuClosed();
    });
}

QStringList SiteListBox::entries() const {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void SiteListBox::load(int key) {
    list->clear();
    for (const std::string& value : ZandorSettings::instance().getList(key))
        if (value != "none")
            if (const Site* site = findSite(value))
                list->addItem(latin1(site->name));
}

int SiteListBox::store(int key) const {
    int stored = 0;
    for (const QString& entry : entries())
        if (const Site* site = findSite(latin1Bytes(entry))) {
            ZandorSettings::instance().add(key, site->code);
            ++stored;
        }
    return stored;
}

void SiteListBox::sort(bool downstreamFirst) {
    std::vector<const Site*> found;
    for (const QString& entry : entries())
        if (const Site* site = findSite(latin1Bytes(entry)))
            found.push_back(site);
    list->clear();
    // byRiverKm keeps the given order among sites that do not compare, so sites on other branches
    // keep their relative places from the list.
    for (const Site* site : SiteLists::byRiverKm(found, downstreamFirst))
        list->addItem(latin1(site->name));
}

void SiteListBox::execMenu(QListWidgetItem* item, const QPoint& pos) {
    QAction* chosen = Prompts::current().execMenu(menu, pos);
    // A click on empty space still shows the menu, but with no item nothing changes.
    if (!chosen || !item)
        return;
    const int row = list->row(item);
    if (chosen == removeAction) {
        delete list->takeItem(row);
    } else if (chosen == moveUpAction && row > 0) {
        list->insertItem(row - 1, list->takeItem(row));
        list->setCurrentRow(row - 1);
    } else if (chosen == moveDownAction && row + 1 < list->count()) {
        list->insertItem(row + 1, list->takeItem(row));
        list->setCurrentRow(row + 1);
    }
}
