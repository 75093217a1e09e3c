#pragma once
// The program's accessible interfaces for the widgets it draws or arranges itself: the log
// view (LogViewAccessible) and a text window's central widget (TextPaneAccessible). Qt's
// own widgets keep Qt's interfaces. Installed once by main, before any window is built, as
// the interfaces are made on a widget's first query and kept. GUI thread only.
class QAccessibleInterface;
class QObject;
class QString;

class AccessibleFactory {
public:
    static void install();
    static QAccessibleInterface* create(const QString& key, QObject* object);
};
