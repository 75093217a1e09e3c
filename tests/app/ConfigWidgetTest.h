#pragma once
// Shared by the configuration editor's tests: an editor on the test's working folder and
// small readers of what it shows and stores.
#include "common/AppTest.h"
#include "common/FindChild.h"

#include "app/editor/ConfigWidgetImpl.h"
#include "config/SitesConfig.h"
#include "config/ZandorSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QStringList>
#include <QTableWidget>

#include <memory>

class ConfigWidgetTest : public AppTest {
protected:
    ZandorSettings& settings() { return ZandorSettings::instance(); }

    // The editor, shown, so that clicks land where a user's would.
    ConfigWidgetImpl& open() {
        editor = std::make_unique<ConfigWidgetImpl>();
        editor->resize(658, 573);
        editor->show();
        return *editor;
    }

    // A run configuration read as the main window reads one, then shown.
    void loadRunConfiguration(const QString& path) {
        settings().clearUnfixed();
        ASSERT_TRUE(settings().load(QFile::encodeName(path).toStdString()));
        settings().setDefaults(false);
        editor->updateWidget();
    }

    static void loadSites(const QString& name) {
        ASSERT_TRUE(SitesConfig::instance().load(fixture("editor/" + name)));
    }

    QStringList stored(int key) {
        QStringList values;
        for (const std::string& value : settings().getList(key))
            values << QString::fromLatin1(value.c_str());
        return values;
    }
    QString storedText(int key) { return QString::fromLatin1(settings().getString(key).c_str()); }

    static QStringList items(const QComboBox* combo) {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
    static QStringList items(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    static QStringList row(const QTableWidget* table, int r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
        return cells;
    }

    // A right click at a point of a list or table's viewport.
    static void rightClick(QAbstractScrollArea* view, const QPoint& pos) {
        QWidget* viewport = view->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
        QApplication::sendEvent(viewport, &event);
    }

    std::unique_ptr<ConfigWidgetImpl> editor;
};
