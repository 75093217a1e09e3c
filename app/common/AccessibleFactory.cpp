#include "app/common/AccessibleFactory.h"

#include "app/common/LogView.h"
#include "app/common/LogViewAccessible.h"
#include "app/common/TextPaneAccessible.h"
#include "app/common/TextWindowSimple.h"

#include <QAccessible>

void AccessibleFactory::install() {
    QAccessible::installFactory(&AccessibleFactory::create);
}

QAccessibleInterface* AccessibleFactory::create(const QString& key, QObject* object) {
    if (key == QLatin1String("LogView"))
        return new LogViewAccessible(static_cast<LogView*>(object));
    // A plain widget of a text window is its central widget (a widget's class names reach
    // the factory one by one, from its own class down, until one has an interface).
    if (key == QLatin1String("QWidget") &&
        qobject_cast<TextWindowSimple*>(static_cast<QWidget*>(object)->parentWidget()))
        return new TextPaneAccessible(static_cast<QWidget*>(object));
    return nullptr;
}
